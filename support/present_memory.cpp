/*
 * Each object owns at most one anonymous mapping: the constructor obtains it, moves hand over
 * pointer and size together, and the destructor unmaps it.
 */
#include "support/present_memory.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace support {

PresentMemory::PresentMemory(std::size_t size) : size_(size) {
  if (size == 0) return;
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  bytes_ = static_cast<char*>(mapped);
}

PresentMemory::PresentMemory(PresentMemory&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PresentMemory& PresentMemory::operator=(PresentMemory&& other) noexcept {
  if (this != &other) {
    // The old mapping goes to a local that unmaps it when this block ends, after the new one is
    // taken over.
    PresentMemory released(std::move(*this));
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PresentMemory::~PresentMemory() {
  if (bytes_ != nullptr) munmap(bytes_, size_);
}

}  // namespace support
