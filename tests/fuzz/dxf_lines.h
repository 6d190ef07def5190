// Reading a DXF file line by line in the fuzz targets, and the way they report a broken file.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "broken DXF file: %s\n", what);
  std::abort();
}

// The next line without its CR LF; every line must have one.
inline std::string_view nextLine(std::string_view text, std::size_t& position) {
  std::size_t end = text.find("\r\n", position);
  if (end == std::string_view::npos) broken("line without CR LF");
  std::string_view line = text.substr(position, end - position);
  position = end + 2;
  return line;
}

}  // namespace fuzz
