#include "console/backends/window/sdl/window_presenter.h"

#include <algorithm>

namespace console::backends::window {

namespace {
constexpr int bytesPerPixel = 4;
}

std::unique_ptr<WindowPresenter> WindowPresenter::open(const PresenterOptions& options, std::string& error) {
  std::unique_ptr<WindowPresenter> p(new WindowPresenter());
  auto fail = [&](const char* what) {
    error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("Kein Bildschirm für das Fenster");
  p->videoStarted_ = true;
  p->window_ = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width_px,
                                options.height_px, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p->window_) return fail("Das Fenster lässt sich nicht öffnen");
  // Software drawing on the CPU alone: without this SDL would still show the window's surface
  // through a graphics driver when one is installed.
  if (options.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::uint32_t flags = options.softwareRenderer ? SDL_RENDERER_SOFTWARE : 0;
  p->renderer_ = SDL_CreateRenderer(p->window_, -1, flags);
  if (!p->renderer_) return fail("Das Fenster lässt sich nicht zeichnen");
  p->texture_ = SDL_CreateTexture(p->renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, pictureWidth_px,
                                  pictureHeight_px);
  if (!p->texture_) return fail("Das Fenster lässt sich nicht zeichnen");
  return p;
}

WindowPresenter::~WindowPresenter() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowPresenter::upload(const TextRaster& raster, ChangedRows rows) {
  if (rows.empty()) return;
  SDL_Rect area{0, rows.first * cellHeight_px, pictureWidth_px, (rows.last - rows.first + 1) * cellHeight_px};
  SDL_UpdateTexture(texture_, &area, raster.pixels.data() + area.y * pictureWidth_px, pictureWidth_px * bytesPerPixel);
}

Viewport WindowPresenter::viewport() const {
  int width_px = 0, height_px = 0;
  SDL_GetRendererOutputSize(renderer_, &width_px, &height_px);
  return fitPicture(width_px, height_px);
}

void WindowPresenter::draw() const {
  Viewport v = viewport();
  // Whole scales keep every pixel a sharp square; a shrunk picture is smoothed instead.
  SDL_SetTextureScaleMode(texture_, v.scale > 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_Rect target{v.x_px, v.y_px, v.width_px, v.height_px};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void WindowPresenter::present() {
  draw();
  SDL_RenderPresent(renderer_);
}

bool WindowPresenter::fullScreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN; }

void WindowPresenter::toggleFullScreen() {
  SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

MouseUnits WindowPresenter::mouseUnitsAt(int mode, int windowX, int windowY) const {
  int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  int x_px = static_cast<int>(static_cast<long long>(windowX) * outputWidth / std::max(windowWidth, 1));
  int y_px = static_cast<int>(static_cast<long long>(windowY) * outputHeight / std::max(windowHeight, 1));
  return window::mouseUnitsAt(viewport(), mode, x_px, y_px);
}

std::vector<std::uint32_t> WindowPresenter::readPixels(int& width_px, int& height_px) const {
  // Drawn afresh: after a present the back buffer may hold anything.
  draw();
  SDL_GetRendererOutputSize(renderer_, &width_px, &height_px);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_px) * height_px);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_XRGB8888, pixels.data(), width_px * bytesPerPixel) != 0)
    pixels.clear();
  return pixels;
}

}  // namespace console::backends::window
