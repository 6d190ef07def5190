#include "console/backends/host/real_clock.h"

#include <ctime>

namespace console {

namespace {
// Owed time below this is not worth a sleep of its own.
constexpr std::uint64_t owedSleepThreshold_us = 2000;

std::uint64_t readClock_us(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);  // served from the vDSO: no system call
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000;
}
}  // namespace

std::uint64_t monotonic_us() { return readClock_us(CLOCK_MONOTONIC); }
std::uint64_t coarseMonotonic_us() { return readClock_us(CLOCK_MONOTONIC_COARSE); }

long long localMillisecondsOfDay() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  std::time_t seconds = t.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + t.tv_nsec / 1'000'000;
}

void sleepFor_us(std::uint64_t duration_us) {
  timespec t{static_cast<time_t>(duration_us / 1'000'000), static_cast<long>(duration_us % 1'000'000) * 1000};
  nanosleep(&t, nullptr);
}

bool RealClock::spend_us(std::uint64_t duration_us) {
  owed_us_ += duration_us;
  return owed_us_ >= owedSleepThreshold_us;
}

bool RealClock::settleOwedTime() {
  if (!owed_us_) return false;
  // What is slept comes off the debt while the real clock moves on by as much: now_us() never
  // goes back, and only oversleeping moves it on.
  std::uint64_t owed = owed_us_;
  std::uint64_t before = monotonic_us();
  sleepFor_us(owed);
  std::uint64_t slept = monotonic_us() - before;
  owed_us_ = slept >= owed ? 0 : owed - slept;
  return true;
}

std::uint64_t RealClock::monotonicAt_us(std::uint64_t time_us) {
  std::uint64_t now = now_us();
  return monotonic_us() + (time_us > now ? time_us - now : 0);
}

}  // namespace console
