#include "console/backends/host/output_buffer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace console {

namespace {
constexpr int roomWait_ms = 100;
}  // namespace

void OutputBuffer::flush() {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, roomWait_ms);
    } else {
      break;  // the terminal is gone: nothing to be done about output
    }
  }
  bytes.clear();
}

}  // namespace console
