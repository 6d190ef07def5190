// The real clock of a front end on this machine: monotonic time, with the time the program spends
// without waiting (speaker changes, screen output) owed and slept off in small lumps.
#pragma once
#include <cstdint>

#include "console/backends/backend.h"

namespace console {

std::uint64_t monotonic_us();
// The same clock as the system keeps it at its last tick (a few milliseconds behind), read without
// asking the hardware: for checks made thousands of times a second against much longer intervals.
std::uint64_t coarseMonotonic_us();
long long localMillisecondsOfDay();
void sleepFor_us(std::uint64_t duration_us);

class RealClock final : public Clock {
 public:
  std::uint64_t now_us() override { return monotonic_us() - start_us_ + owed_us_; }
  long long startMillisecondsOfDay() override { return startMsOfDay_; }
  bool spend_us(std::uint64_t duration_us) override;
  bool settleOwedTime() override;
  // The monotonic moment at which this clock reaches time_us (now when it is past).
  std::uint64_t monotonicAt_us(std::uint64_t time_us);

 private:
  std::uint64_t start_us_ = monotonic_us();
  std::uint64_t owed_us_ = 0;  // program time not yet slept off
  long long startMsOfDay_ = localMillisecondsOfDay();
};

}  // namespace console
