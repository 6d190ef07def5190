#include "support/file_io.h"

#include <unistd.h>

#include <cerrno>

namespace support {

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written > 0)
      done += static_cast<std::size_t>(written);
    else if (!(written < 0 && errno == EINTR))
      return false;
  }
  return true;
}

std::size_t readFully(int fd, char* into, std::size_t size, bool& failed) {
  failed = false;
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, into + done, size - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0 || errno != EINTR) {
      failed = got < 0;
      break;
    }
  }
  return done;
}

}  // namespace support
