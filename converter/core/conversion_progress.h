// How a conversion tells the program running it how far it got, between two instructions, and
// learns whether to go on: the core shows nothing itself.
#pragma once
#include <cstdint>

namespace converter {

class ConversionProgress {
 public:
  // Told after an instruction that ended polylines, with the count so far; true asks the
  // conversion to stop before the next instruction.
  virtual bool polylinesEnded(std::int32_t polylineCount) = 0;
  // True when the next polylinesEnded may ask to stop (a key waits): the conversion then goes on
  // instruction by instruction, so that it stops where it would have on one thread.
  virtual bool mayAskToStop() { return false; }

 protected:
  ~ConversionProgress() = default;
};

// Tells `progress` (if any) when `polylineCount` moved on from the count it was told last.
inline bool tellProgress(ConversionProgress* progress, std::int32_t& told, std::int32_t polylineCount) {
  if (polylineCount == told || progress == nullptr) return false;
  told = polylineCount;
  return progress->polylinesEnded(polylineCount);
}

}  // namespace converter
