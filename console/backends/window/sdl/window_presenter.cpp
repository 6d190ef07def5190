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
  if (options.softwareRenderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    p->picture_ = SDL_CreateRGBSurfaceWithFormat(0, pictureWidth_px, pictureHeight_px, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!p->picture_ || !SDL_GetWindowSurface(p->window_)) return fail("Das Fenster lässt sich nicht zeichnen");
    return p;
  }
  std::uint32_t flags = options.softwareRenderer ? SDL_RENDERER_SOFTWARE : 0;
  p->renderer_ = SDL_CreateRenderer(p->window_, -1, flags);
  if (!p->renderer_) return fail("Das Fenster lässt sich nicht zeichnen");
  p->texture_ = SDL_CreateTexture(p->renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, pictureWidth_px,
                                  pictureHeight_px);
  if (!p->texture_) return fail("Das Fenster lässt sich nicht zeichnen");
  return p;
}

WindowPresenter::~WindowPresenter() {
  if (picture_) SDL_FreeSurface(picture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowPresenter::upload(const TextRaster& raster, ChangedRows rows) {
  if (rows.empty()) return;
  SDL_Rect area{0, rows.first * cellHeight_px, pictureWidth_px, (rows.last - rows.first + 1) * cellHeight_px};
  if (picture_) {
    for (int y = area.y; y < area.y + area.h; ++y)
      std::copy_n(raster.pixels.data() + y * pictureWidth_px, pictureWidth_px,
                  static_cast<std::uint32_t*>(picture_->pixels) + y * (picture_->pitch / bytesPerPixel));
    dirtyFirst_ = std::min(dirtyFirst_, rows.first);
    dirtyLast_ = std::max(dirtyLast_, rows.last);
    return;
  }
  SDL_UpdateTexture(texture_, &area, raster.pixels.data() + area.y * pictureWidth_px, pictureWidth_px * bytesPerPixel);
}

void WindowPresenter::outputSize(int& width_px, int& height_px) const {
  width_px = height_px = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &width_px, &height_px);
  } else if (SDL_Surface* target = SDL_GetWindowSurface(window_)) {
    width_px = target->w;
    height_px = target->h;
  }
}

Viewport WindowPresenter::viewport() const {
  int width_px = 0, height_px = 0;
  outputSize(width_px, height_px);
  return fitPicture(width_px, height_px);
}

void WindowPresenter::drawOnSurface(SDL_Surface* target, int firstRow, int lastRow) const {
  Viewport v = fitPicture(target->w, target->h);
  SDL_Rect from{0, firstRow * cellHeight_px, pictureWidth_px, (lastRow - firstRow + 1) * cellHeight_px};
  int top_px = v.y_px + from.y * v.height_px / pictureHeight_px;
  int bottom_px = v.y_px + (from.y + from.h) * v.height_px / pictureHeight_px;
  SDL_Rect to{v.x_px, top_px, v.width_px, bottom_px - top_px};
  SDL_BlitScaled(picture_, &from, target, &to);
}

// Only the rows that changed are scaled into the window and sent to the display.
void WindowPresenter::presentOnSurface() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  if (target->w != shownWidth_px_ || target->h != shownHeight_px_) wholeWindow_ = true;
  if (wholeWindow_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    drawOnSurface(target, 0, pictureRows - 1);
    SDL_UpdateWindowSurface(window_);
  } else if (dirtyFirst_ <= dirtyLast_) {
    drawOnSurface(target, dirtyFirst_, dirtyLast_);
    Viewport v = fitPicture(target->w, target->h);
    int top_px = v.y_px + dirtyFirst_ * cellHeight_px * v.height_px / pictureHeight_px;
    int bottom_px = v.y_px + (dirtyLast_ + 1) * cellHeight_px * v.height_px / pictureHeight_px;
    SDL_Rect band{v.x_px, top_px, v.width_px, bottom_px - top_px};
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  }
  wholeWindow_ = false;
  dirtyFirst_ = pictureRows;
  dirtyLast_ = -1;
  shownWidth_px_ = target->w;
  shownHeight_px_ = target->h;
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
  if (picture_) {
    presentOnSurface();
    return;
  }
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
  outputSize(outputWidth, outputHeight);
  int x_px = static_cast<int>(static_cast<long long>(windowX) * outputWidth / std::max(windowWidth, 1));
  int y_px = static_cast<int>(static_cast<long long>(windowY) * outputHeight / std::max(windowHeight, 1));
  return window::mouseUnitsAt(viewport(), mode, x_px, y_px);
}

std::vector<std::uint32_t> WindowPresenter::readPixels(int& width_px, int& height_px) const {
  if (picture_) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return {};
    width_px = target->w;
    height_px = target->h;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_px) * height_px);
    if (SDL_ConvertPixels(width_px, height_px, target->format->format, target->pixels, target->pitch,
                          SDL_PIXELFORMAT_XRGB8888, pixels.data(), width_px * bytesPerPixel) != 0)
      pixels.clear();
    return pixels;
  }
  // Drawn afresh: after a present the back buffer may hold anything.
  draw();
  SDL_GetRendererOutputSize(renderer_, &width_px, &height_px);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_px) * height_px);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_XRGB8888, pixels.data(), width_px * bytesPerPixel) != 0)
    pixels.clear();
  return pixels;
}

}  // namespace console::backends::window
