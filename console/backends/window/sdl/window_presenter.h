// The game's window: a resizable SDL window that shows the rasterised text screen, scaled by
// whole numbers where it fits and letterboxed, switchable to full screen.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/backends/window/raster/text_raster.h"
#include "console/backends/window/raster/view_geometry.h"

namespace console::backends::window {

struct PresenterOptions {
  const char* title = "KLAXE";
  int width_px = pictureWidth_px * 2;  // the first size of the window
  int height_px = pictureHeight_px * 2;
  // Drawn by the CPU straight into the window, no graphics driver needed: only the rows that
  // changed travel to the display, where a graphics driver redraws the whole frame each time.
  bool softwareRenderer = false;
};

class WindowPresenter {
 public:
  // Opens the window; nullptr and a message when the display or SDL cannot give one.
  static std::unique_ptr<WindowPresenter> open(const PresenterOptions& options, std::string& error);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Copies the changed rows of the picture into the window's texture; nothing when none changed.
  void upload(const TextRaster& raster, ChangedRows rows);
  // Shows what was uploaded. Needed after an upload and when the window was resized, exposed or
  // switched to or from full screen (then after exposed()).
  void present();
  // The window's contents were lost or moved: the next present draws all of it.
  void exposed() { wholeWindow_ = true; }
  void toggleFullScreen();
  bool fullScreen() const;

  // Where the picture is in the window's drawing area (device pixels).
  Viewport viewport() const;
  // The mouse driver's coordinates for a position of an SDL mouse event (window coordinates,
  // which differ from device pixels on high-density displays).
  MouseUnits mouseUnitsAt(int mode, int windowX, int windowY) const;

  // The drawn window as XRGB8888 pixels, row by row, and its size: what a test looks at.
  std::vector<std::uint32_t> readPixels(int& width_px, int& height_px) const;

  SDL_Window* sdlWindow() const { return window_; }
  std::uint32_t windowId() const { return SDL_GetWindowID(window_); }

 private:
  WindowPresenter() = default;
  void draw() const;  // the texture into the letterboxed viewport, not yet shown
  // Without a renderer: the changed rows (or all) scaled into the window's surface.
  void drawOnSurface(SDL_Surface* target, int firstRow, int lastRow) const;
  void presentOnSurface();
  void outputSize(int& width_px, int& height_px) const;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* picture_ = nullptr;  // the 720 x 400 picture when drawn without a renderer
  bool videoStarted_ = false;
  bool wholeWindow_ = true;
  std::array<bool, pictureRows> dirtyRows_{};   // cell rows changed by uploads since the last present
  int shownWidth_px_ = 0, shownHeight_px_ = 0;  // the window surface's size at the last present
};

}  // namespace console::backends::window
