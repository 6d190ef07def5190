// The game's own window as a front end of the console: the emulated text screen drawn as the
// adapter draws it, keys and mouse from the window, the real clock.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "console/backends/backend.h"
#include "console/backends/window/raster/font.h"
#include "console/backends/window/sdl/window_presenter.h"

namespace console::backends::window {

// What can fail, got before the program takes anything over: the font and an open window.
struct OpenedWindow {
  Font font;
  std::unique_ptr<WindowPresenter> presenter;
};

// Reads the console font and opens the window, with the graphics driver if there is one, else
// drawn by the CPU. Nothing and a German message (UTF-8) when either fails.
std::optional<OpenedWindow> openWindow(const PresenterOptions& options, std::string& error,
                                       const std::string& fontPath = defaultFontPath);

// The front end on an opened window; waits end on the setup's signal wake-up as on input.
std::unique_ptr<OwnedFrontend> makeWindowFrontend(OpenedWindow window, const DescriptorSetup& setup);

}  // namespace console::backends::window
