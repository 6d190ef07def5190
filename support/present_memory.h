// Buffers whose pages are all made present by one call when they are obtained, instead of one
// page fault each the first time a page is touched: a run that fills megabytes of buffers pays
// hundreds of faults otherwise, and on virtual machines a fault costs far more than the page's work.
#pragma once
#include <cstddef>

namespace support {

class PresentMemory {
 public:
  PresentMemory() = default;
  // `size` bytes, zeroed; throws std::bad_alloc when the system has no room.
  explicit PresentMemory(std::size_t size);
  PresentMemory(PresentMemory&& other) noexcept;
  PresentMemory& operator=(PresentMemory&& other) noexcept;
  PresentMemory(const PresentMemory&) = delete;
  PresentMemory& operator=(const PresentMemory&) = delete;
  ~PresentMemory();

  char* data() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace support
