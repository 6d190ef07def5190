// Small file helpers shared by the converter's tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace converter_tests {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace converter_tests
