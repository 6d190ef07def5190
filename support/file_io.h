// Reading and writing whole blocks on a file descriptor, carrying on where a signal interrupted.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace support {

// Writes every byte; false when the descriptor refuses (disk full, closed pipe).
bool writeAll(int fd, std::string_view bytes);

// Writes every byte of `parts`, one after the other, in as few calls as the system allows.
bool writeAll(int fd, std::span<const std::string_view> parts);

// Reads until `size` bytes or the end of the file; the count read. `failed` tells a read error from
// the end of the file.
std::size_t readFully(int fd, char* into, std::size_t size, bool& failed);

}  // namespace support
