/*
 * Turns partial reads and writes into whole ones by tracking how far each transfer got and
 * repeating the system call from there, also after a signal.
 */
#include "support/file_io.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace support {

bool writeAll(int fd, std::string_view bytes) { return writeAll(fd, std::span<const std::string_view>(&bytes, 1)); }

bool writeAll(int fd, std::span<const std::string_view> parts) {
  constexpr std::size_t maxVectors = 64;
  std::size_t next = 0;      // the first part not yet written whole
  std::size_t doneOfIt = 0;  // bytes of it already written
  for (;;) {
    // Empty parts are stepped over here as well, so the first vector has bytes to write and a
    // return of 0 from writev means no progress.
    while (next < parts.size() && doneOfIt == parts[next].size()) {
      ++next;
      doneOfIt = 0;
    }
    if (next == parts.size()) return true;
    iovec vectors[maxVectors];
    int count = 0;
    for (std::size_t i = next; i < parts.size() && count < static_cast<int>(maxVectors); ++i) {
      std::size_t skip = i == next ? doneOfIt : 0;
      vectors[count].iov_base = const_cast<char*>(parts[i].data() + skip);
      vectors[count].iov_len = parts[i].size() - skip;
      ++count;
    }
    ssize_t written = ::writev(fd, vectors, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    auto left = static_cast<std::size_t>(written);
    // A short write may end inside a part: with parts of 5 and 3 bytes and 6 written, next becomes
    // 1 and doneOfIt 1.
    while (left > 0) {
      std::size_t rest = parts[next].size() - doneOfIt;
      std::size_t taken = left < rest ? left : rest;
      doneOfIt += taken;
      left -= taken;
      if (doneOfIt == parts[next].size()) {
        ++next;
        doneOfIt = 0;
      }
    }
  }
}

std::size_t readFully(int fd, char* into, std::size_t size, bool& failed) {
  failed = false;
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, into + done, size - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0 || errno != EINTR) {
      // The end of the file leaves this false; bytes read before an error still count.
      failed = got < 0;
      break;
    }
  }
  return done;
}

}  // namespace support
