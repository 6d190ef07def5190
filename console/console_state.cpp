#include "console/console_state.h"

namespace console {

namespace {

// Where a console stands before a front end is attached: its clock moves only when the program
// waits and starts at noon, no key ever comes, a mouse that never moves, nothing is shown.
struct DetachedFrontend final : OwnedFrontend, Clock, Input, Display {
  std::uint64_t clock_us = 0;

  std::uint64_t now_us() override { return clock_us; }
  bool spend_us(std::uint64_t duration_us) override {
    clock_us += duration_us;
    return false;
  }
  bool settleOwedTime() override { return false; }
  long long startMillisecondsOfDay() override { return 12LL * 3600 * 1000; }

  void takeArrived(Machine& m) override { m.inputEnded = true; }
  void waitForInput(Machine& m, std::uint64_t deadline_us) override {
    m.inputEnded = true;
    if (deadline_us > clock_us) clock_us = deadline_us;
  }
  bool mousePresent() override { return true; }

  void present(Machine&, bool) override {}
  bool supportsMode(int) override { return true; }

  Frontend parts() override { return Frontend{this, this, this, nullptr}; }
};

}  // namespace

Console::Console() {
  ownedFrontend = std::make_unique<DetachedFrontend>();
  frontend = ownedFrontend->parts();
}

Console::~Console() {
  if (onProcessDescriptors && !exiting) leaveConsole(*this, 0);
}

void Console::attach(std::unique_ptr<OwnedFrontend> next) {
  frontend = next->parts();
  ownedFrontend = std::move(next);
}

}  // namespace console
