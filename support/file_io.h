// Reading and writing whole blocks on a file descriptor, carrying on where a signal interrupted.
#pragma once
#include <cstddef>
#include <string_view>

namespace support {

// Writes every byte; false when the descriptor refuses (disk full, closed pipe).
bool writeAll(int fd, std::string_view bytes);

// Reads until `size` bytes or the end of the file; the count read. `failed` tells a read error from
// the end of the file.
std::size_t readFully(int fd, char* into, std::size_t size, bool& failed);

}  // namespace support
