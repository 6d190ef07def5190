/*
 * Reads the ELF header and then the program headers one by one, and tests that the bytes of each
 * loadable segment lie within the file. The segments' contents are not read, so altered bytes
 * inside them go unnoticed. checkProgramFile turns a failed test into a note of two seconds and
 * returns in either case.
 */
#include "game/screens/integrity_check.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <type_traits>

#include "console/console.h"

namespace game {
namespace {

using namespace console::literals;

constexpr bool wide = sizeof(void*) == 8;
using ElfHeader = std::conditional_t<wide, Elf64_Ehdr, Elf32_Ehdr>;
using SegmentHeader = std::conditional_t<wide, Elf64_Phdr, Elf32_Phdr>;
constexpr unsigned char nativeClass = wide ? ELFCLASS64 : ELFCLASS32;

constexpr int noteShown_ms = 2000;

template <typename T>
bool readAt(std::ifstream& file, std::uint64_t offset, T& value) {
  file.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(file.read(reinterpret_cast<char*>(&value), sizeof value));
}

bool withinFile(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
  // Subtracts rather than adding offset and length, whose sum could wrap around. For a file of 100
  // bytes, offset 90 and length 20 fail, as 20 > 10.
  return offset <= fileSize && length <= fileSize - offset;
}

}  // namespace

bool programFileIsWhole(const std::string& path) {
  // Opened at its end, so that tellg gives the size.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const auto size = static_cast<std::uint64_t>(file.tellg());
  ElfHeader header{};
  if (size < sizeof header || !readAt(file, 0, header)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != nativeClass) return false;
  // The loop steps by sizeof(SegmentHeader), so a table with entries of another size would be
  // misread.
  if (header.e_phentsize != sizeof(SegmentHeader)) return false;
  if (!withinFile(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(SegmentHeader), size)) return false;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    SegmentHeader segment{};
    if (!readAt(file, header.e_phoff + i * sizeof segment, segment)) return false;
    // Uses p_filesz, not p_memsz: zero-filled memory at a segment's end takes no room in the file.
    if (segment.p_type == PT_LOAD && !withinFile(segment.p_offset, segment.p_filesz, size)) return false;
  }
  return true;
}

void checkProgramFile(console::Console& con) {
  if (programFileIsWhole(console::programPath(con))) return;
  console::writeLine(con, "Hinweis: Die Programmdatei ist beschädigt oder nicht lesbar."_cp);
  console::delay(con, noteShown_ms);
}

}  // namespace game
