#include "console/backends/window/window_frontend.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "console/backends/host/real_clock.h"
#include "console/backends/window/raster/key_translation.h"
#include "console/backends/window/raster/text_raster.h"

namespace console::backends::window {

namespace {

// One frame of the adapter's 70 Hz: changes in quicker succession are drawn together.
const std::uint64_t framePeriod_us = frameStart_us(1) - frameStart_us(0);
// A busy program that polls the keyboard very often looks at the window's events this often.
constexpr std::uint64_t pumpInterval_us = 1000;
// The cursor blinks every 8 frames; blinking text changes every 16, on the same boundaries.
constexpr std::uint64_t cursorBlinkFrames = blinkFrames / 2;

// SDL waits for the window's events without looking at descriptors of its own; a signal must end
// such a wait all the same. This thread sleeps on the signals' wake-up pipe and posts an event for
// each wake-up. The console notes signals in flags, so taking the pipe's bytes here loses none.
class SignalWatcher {
 public:
  SignalWatcher(int signalWakeUpFd, std::uint32_t wakeEventType) {
    if (signalWakeUpFd < 0 || wakeEventType == static_cast<std::uint32_t>(-1)) return;
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this, signalWakeUpFd, wakeEventType] { watch(signalWakeUpFd, wakeEventType); });
  }
  ~SignalWatcher() {
    if (thread_.joinable()) {
      (void)!::write(stopPipe_[1], "x", 1);
      thread_.join();
    }
    for (int fd : stopPipe_)
      if (fd >= 0) ::close(fd);
  }
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  void watch(int signalWakeUpFd, std::uint32_t wakeEventType) {
    for (;;) {
      pollfd p[2] = {{signalWakeUpFd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) continue;  // interrupted by a signal: its byte is in the pipe
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      char drain[64];
      while (::read(signalWakeUpFd, drain, sizeof drain) > 0) {
      }
      SDL_Event wake{};
      wake.type = wakeEventType;
      SDL_PushEvent(&wake);
    }
  }
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
};

// Set once the process ends through exit: from then on the display may be gone (the display
// library ends the process that way when it loses its connection), and a window drawn or taken
// down then would wait for it for ever. The display frees a window of a process that ended.
bool processEnding = false;
void noteProcessEnding() { processEnding = true; }
// The window then stays as it is, still reachable, rather than taken down over a dead connection.
WindowPresenter* presenterKeptAtExit = nullptr;

bool anyCellBlinks(const Machine& m) {
  for (int r = 1; r <= m.screen.rows; ++r)
    for (int c = 1; c <= m.screen.columns; ++c)
      if (blinks(cellAt(m.screen, c, r).attribute)) return true;
  return false;
}

bool cursorOnScreen(const Screen& s) {
  return cursorLines(s.cursor).visible() && s.cursorColumn >= 1 && s.cursorColumn <= s.columns && s.cursorRow >= 1 &&
         s.cursorRow <= s.rows;
}

class WindowFrontend final : public OwnedFrontend, public Input, public Display {
 public:
  WindowFrontend(OpenedWindow window, const DescriptorSetup& setup)
      : font_(window.font),
        presenter_(std::move(window.presenter)),
        wakeEventType_(SDL_RegisterEvents(1)),
        watcher_(std::make_unique<SignalWatcher>(setup.signalWakeUpFd, wakeEventType_)) {
    // Registered after the console was made, so it runs before the console is destroyed.
    static const bool ending = std::atexit(noteProcessEnding) == 0;
    (void)ending;
  }

  ~WindowFrontend() override {
    watcher_.reset();
    if (processEnding) presenterKeptAtExit = presenter_.release();
  }

  Frontend parts() override { return Frontend{&clock_, this, this, nullptr}; }

  // ---- Input ----

  void takeArrived(Machine& m) override {
    std::uint64_t now = monotonic_us();
    if (now - lastPump_us_ < pumpInterval_us) return;
    lastPump_us_ = now;
    takeEvents(m);
  }

  void waitForInput(Machine& m, std::uint64_t deadline_us) override {
    if (!windowUsable()) {  // the window closed at the end: nothing comes any more
      m.inputEnded = true;
      std::uint64_t until = deadline_us ? clock_.monotonicAt_us(deadline_us) : 0, now = monotonic_us();
      if (until > now) sleepFor_us(until - now);
      return;
    }
    int timeout_ms = -1;
    if (deadline_us) {
      std::uint64_t until = clock_.monotonicAt_us(deadline_us), now = monotonic_us();
      timeout_ms = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms)) handle(m, event);
    takeEvents(m);
  }

  bool mousePresent() override { return true; }

  // ---- Display ----

  bool supportsMode(int mode) override { return mode == mode40x25 || mode == mode80x25; }

  // Drawn at most once a frame; a change held back is drawn when its frame comes.
  void present(Machine& m, bool urgent) override {
    if (!windowUsable()) return;
    std::uint64_t now = monotonic_us();
    if (!urgent && drawn_us_ && now - drawn_us_ < framePeriod_us) {
      redrawDue_us_ = drawn_us_ + framePeriod_us;
      return;
    }
    redrawDue_us_ = 0;
    fillPicture(m);
    ChangedRows rows = renderPicture(raster_, picture_, font_);
    showSystemPointer(!picture_.mouseShown);
    if (rows.empty() && !windowNeedsDrawing_) return;
    drawn_us_ = now;
    windowNeedsDrawing_ = false;
    presenter_->upload(raster_, rows);
    presenter_->present();
  }

  // A redraw held back by the frame pacing; the next turn of the blink while something blinks.
  std::uint64_t nextWakeUp_us(Machine& m) override {
    std::uint64_t now = clock_.now_us(), wake = 0;
    if (redrawDue_us_) {
      std::uint64_t real = monotonic_us();
      wake = now + (redrawDue_us_ > real ? redrawDue_us_ - real : 0);
    }
    if (cursorOnScreen(m.screen) || anyCellBlinks(m)) {
      std::uint64_t turn = frameStart_us((frameIndexAt(now) / cursorBlinkFrames + 1) * cursorBlinkFrames);
      if (!wake || turn < wake) wake = turn;
    }
    return wake;
  }

  // The window closes with the program's end, before anything of the process is taken down.
  void finish(Machine& m, int) override {
    present(m, true);
    watcher_.reset();
    if (processEnding) presenterKeptAtExit = presenter_.release();
    presenter_.reset();
  }

 private:
  bool windowUsable() const { return presenter_ && !processEnding; }

  void takeEvents(Machine& m) {
    if (!windowUsable()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(m, event);
  }

  void handle(Machine& m, const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
        keyDown(m, event.key.keysym);
        break;
      case SDL_TEXTINPUT:
        for (char c : translateText(translator_, event.text.text)) pushKey(m.keys, static_cast<std::uint8_t>(c));
        break;
      case SDL_MOUSEMOTION:
        moveMouse(m, event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        moveMouse(m, event.button.x, event.button.y);
        int mask = mouseButtonMask(event.button.button);
        if (!mask) break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
          mousePress(m.mouse, mask);
        else
          mouseRelease(m.mouse, mask);
        break;
      }
      case SDL_WINDOWEVENT:
        windowChanged(event.window.event);
        break;
      // Closing the window is a request to end, as SIGTERM is: the console's own handler notes
      // it, and the program ends the same way, with the same exit code.
      case SDL_QUIT:
        ::raise(SIGTERM);
        break;
      default:
        break;
    }
  }

  void windowChanged(std::uint8_t change) {
    switch (change) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        presenter_->exposed();
        windowNeedsDrawing_ = true;
        break;
      default:
        break;
    }
  }

  void keyDown(Machine& m, const SDL_Keysym& key) {
    KeyResult result = translateKeyDown(translator_, key.sym, key.mod);
    if (result.action == KeyAction::toggleFullScreen) {
      presenter_->toggleFullScreen();
      presenter_->exposed();
      windowNeedsDrawing_ = true;
    } else if (result.action == KeyAction::key) {
      if (result.key.extended)
        pushExtendedKey(m.keys, result.key.code);
      else
        pushKey(m.keys, result.key.code);
    }
  }

  void moveMouse(Machine& m, int windowX, int windowY) {
    MouseUnits units = presenter_->mouseUnitsAt(m.screen.mode, windowX, windowY);
    m.mouse.x = units.x;
    m.mouse.y = units.y;
  }

  void fillPicture(const Machine& m) {
    const Screen& s = m.screen;
    picture_.mode = s.mode;
    for (int r = 1; r <= s.rows; ++r)
      for (int c = 1; c <= s.columns; ++c) picture_.cells[(r - 1) * cellStride + c - 1] = cellAt(s, c, r);
    picture_.vga = m.vga;
    picture_.cursorColumn = s.cursorColumn;
    picture_.cursorRow = s.cursorRow;
    picture_.cursor = s.cursor;
    picture_.mouseShown = m.mouse.present && m.mouse.pointerVisible;
    CellPosition mouse = mouseCell(s.mode, m.mouse.x, m.mouse.y);
    picture_.mouseColumn = mouse.column;
    picture_.mouseRow = mouse.row;
    picture_.time_us = clock_.now_us();
  }

  // The driver's pointer is a cell of the picture: the desktop's arrow would be a second one.
  void showSystemPointer(bool shown) {
    if (shown == systemPointerShown_) return;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    systemPointerShown_ = shown;
  }

  RealClock clock_;
  Font font_;
  std::unique_ptr<WindowPresenter> presenter_;
  std::uint32_t wakeEventType_;
  std::unique_ptr<SignalWatcher> watcher_;  // stops before the window closes
  KeyboardTranslator translator_;
  TextPicture picture_;
  TextRaster raster_;
  bool windowNeedsDrawing_ = true;
  bool systemPointerShown_ = true;
  std::uint64_t drawn_us_ = 0;      // monotonic time of the last drawing, 0 before the first
  std::uint64_t redrawDue_us_ = 0;  // monotonic time a held-back change is drawn; 0 = none
  std::uint64_t lastPump_us_ = 0;
};

}  // namespace

std::optional<OpenedWindow> openWindow(const PresenterOptions& options, std::string& error,
                                       const std::string& fontPath) {
  std::optional<Font> font = loadFontFile(fontPath, error);
  if (!font) return std::nullopt;
  // Breaks and stops belong to the console, closing the window included.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::unique_ptr<WindowPresenter> presenter = WindowPresenter::open(options, error);
  if (!presenter && !options.softwareRenderer) {
    PresenterOptions software = options;
    software.softwareRenderer = true;
    presenter = WindowPresenter::open(software, error);
  }
  if (!presenter) return std::nullopt;
  return OpenedWindow{*font, std::move(presenter)};
}

std::unique_ptr<OwnedFrontend> makeWindowFrontend(OpenedWindow window, const DescriptorSetup& setup) {
  return std::make_unique<WindowFrontend>(std::move(window), setup);
}

}  // namespace console::backends::window
