// Small file helpers shared by the converter's tests.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace converter_tests {

// The real plot files live beside the repository and may be missing from a clone of it alone.
// In CI (CI=true) their absence is a failure, elsewhere the tests that read them are skipped.
inline bool corpusRequired() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}
inline std::string corpusMissingNote(const std::filesystem::path& corpus) {
  return "HPGL corpus not found at " + corpus.string() +
         ": the tests on real plot files need ../shared/corpus/hpgl beside the repository";
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace converter_tests
