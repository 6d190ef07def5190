/*
 * Shows the raster in an SDL window along one of two paths, chosen once when the window is opened.
 * With picture_ set, the CPU scales that surface into the window's own surface; otherwise a
 * renderer draws a texture. An upload only stores changed lines, and a present makes them visible.
 * On the surface path the two are linked by dirtyRows_, which uploads add to and a present clears.
 * Both paths take their placement from fitPicture, as the mouse conversion does.
 */
#include "console/backends/window/sdl/window_presenter.h"

#include <algorithm>
#include <cstring>

namespace console::backends::window {

namespace {
constexpr int bytesPerPixel = 4;

// Picture lines scaled by a whole number into a window surface of the picture's own format: each
// dot repeated, each line copied. SDL's general scaler takes several times as long, and at a move
// prompt this runs at every step of the palette's drift. False when the surface needs SDL's.
bool scaleLinesByHand(const SDL_Surface* picture, SDL_Surface* target, const Viewport& v, int firstLine,
                      int lineCount) {
  // Both refusals come before a pixel is written, so the caller can still leave the whole band to
  // SDL. Scale 0 means a shrunk picture, which repeating dots cannot produce.
  if (v.scale < 1 || target->format->format != SDL_PIXELFORMAT_XRGB8888) return false;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  auto* targetBytes = static_cast<std::uint8_t*>(target->pixels);
  // The pitch is in bytes and may be larger than the visible line, so lines are found by byte
  // offset and not by width.
  auto lineStart = [&](int y_px) { return targetBytes + y_px * target->pitch + v.x_px * bytesPerPixel; };
  const std::size_t scaledLineBytes = static_cast<std::size_t>(pictureWidth_px) * v.scale * bytesPerPixel;
  for (int line = firstLine; line < firstLine + lineCount; ++line) {
    const auto* from = static_cast<const std::uint32_t*>(picture->pixels) + line * (picture->pitch / bytesPerPixel);
    const int top_px = v.y_px + line * v.scale;
    auto* out = reinterpret_cast<std::uint32_t*>(lineStart(top_px));
    for (int x = 0; x < pictureWidth_px; ++x) out = std::fill_n(out, v.scale, from[x]);
    for (int copy = 1; copy < v.scale; ++copy)
      std::memcpy(lineStart(top_px + copy), lineStart(top_px), scaledLineBytes);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return true;
}
}  // namespace

// Each failure returns through fail, which takes SDL's message before p is destroyed. The
// destructor then releases whatever had been made so far, so a half-opened window needs no cleanup
// of its own.
std::unique_ptr<WindowPresenter> WindowPresenter::open(const PresenterOptions& options, std::string& error) {
  std::unique_ptr<WindowPresenter> p(new WindowPresenter());
  auto fail = [&](const char* what) {
    error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("Kein Bildschirm für das Fenster");
  // Noted only after the start succeeded, so that the destructor's quit is matched by an init.
  p->videoStarted_ = true;
  p->window_ = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width_px,
                                options.height_px, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p->window_) return fail("Das Fenster lässt sich nicht öffnen");
  // Software drawing on the CPU alone: without this SDL would still show the window's surface
  // through a graphics driver when one is installed.
  if (options.softwareRenderer) {
    // Must come before the first SDL_GetWindowSurface, which is when SDL decides how the surface
    // reaches the display.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    p->picture_ = SDL_CreateRGBSurfaceWithFormat(0, pictureWidth_px, pictureHeight_px, 32, SDL_PIXELFORMAT_XRGB8888);
    // Asking for the window's surface here makes a failure show up while opening and not at the
    // first present. The surface belongs to the window and is not freed by this class.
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

// Dependents go first: destroying a renderer also frees its textures, so the texture has to go
// before it, and the window and the video subsystem come last.
WindowPresenter::~WindowPresenter() {
  if (picture_) SDL_FreeSurface(picture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowPresenter::upload(const TextRaster& raster, ChangedRows rows) {
  if (rows.empty()) return;
  // Cell rows become picture lines: rows 3 to 5 give y = 48 and a height of 48.
  SDL_Rect area{0, rows.first * cellHeight_px, pictureWidth_px, (rows.last - rows.first + 1) * cellHeight_px};
  if (picture_) {
    // Rows between the first and the last changed one are often the same as before (the prompt
    // above and the note below the board): those are left out of what goes to the display.
    for (int row = rows.first; row <= rows.last; ++row) {
      for (int y = row * cellHeight_px; y < (row + 1) * cellHeight_px; ++y) {
        const std::uint32_t* from = raster.pixels.data() + y * pictureWidth_px;
        auto* to = static_cast<std::uint32_t*>(picture_->pixels) + y * (picture_->pitch / bytesPerPixel);
        // One differing line out of 16 is enough to mark its row. The marks add up over several
        // uploads until a present has drawn them.
        if (std::equal(from, from + pictureWidth_px, to)) continue;
        std::copy_n(from, pictureWidth_px, to);
        dirtyRows_[static_cast<std::size_t>(row)] = true;
      }
    }
    return;
  }
  SDL_UpdateTexture(texture_, &area, raster.pixels.data() + area.y * pictureWidth_px, pictureWidth_px * bytesPerPixel);
}

void WindowPresenter::outputSize(int& width_px, int& height_px) const {
  // Both stay 0 when there is no surface to ask; fitPicture raises them to 1.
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
  // Top and bottom are each scaled from the picture's top, and the height is their difference, so
  // neighbouring bands meet without a gap. At a height of 333, row 2 covers 26 to 39 and row 3
  // covers 39 to 53.
  int top_px = v.y_px + from.y * v.height_px / pictureHeight_px;
  int bottom_px = v.y_px + (from.y + from.h) * v.height_px / pictureHeight_px;
  SDL_Rect to{v.x_px, top_px, v.width_px, bottom_px - top_px};
  if (!scaleLinesByHand(picture_, target, v, from.y, from.h)) SDL_BlitScaled(picture_, &from, target, &to);
}

// Only the rows that changed are scaled into the window and sent to the display.
void WindowPresenter::presentOnSurface() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  // Leaving here keeps the marks, so the next present draws these rows.
  if (!target) return;
  // A new size moves the picture and its bars, so single bands would leave old pixels standing.
  if (target->w != shownWidth_px_ || target->h != shownHeight_px_) wholeWindow_ = true;
  if (wholeWindow_) {
    // Only the full drawing paints the black bars; the bands below stay inside the picture.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    drawOnSurface(target, 0, pictureRows - 1);
    SDL_UpdateWindowSurface(window_);
  } else {
    // Each run of changed rows is one band of the window.
    Viewport v = fitPicture(target->w, target->h);
    std::array<SDL_Rect, pictureRows> bands;
    int bandCount = 0;
    // Dirty rows 2, 3 and 7 give two bands, 2 to 3 and 7 alone. Runs cannot outnumber rows, so the
    // array always has room.
    for (int first = 0; first < pictureRows; ++first) {
      if (!dirtyRows_[static_cast<std::size_t>(first)]) continue;
      int last = first;
      while (last + 1 < pictureRows && dirtyRows_[static_cast<std::size_t>(last + 1)]) ++last;
      drawOnSurface(target, first, last);
      // The same rounding as in drawOnSurface, so the rectangle sent is the one that was drawn.
      int top_px = v.y_px + first * cellHeight_px * v.height_px / pictureHeight_px;
      int bottom_px = v.y_px + (last + 1) * cellHeight_px * v.height_px / pictureHeight_px;
      bands[static_cast<std::size_t>(bandCount++)] = SDL_Rect{v.x_px, top_px, v.width_px, bottom_px - top_px};
      first = last;
    }
    if (bandCount) SDL_UpdateWindowSurfaceRects(window_, bands.data(), bandCount);
  }
  wholeWindow_ = false;
  dirtyRows_.fill(false);
  shownWidth_px_ = target->w;
  shownHeight_px_ = target->h;
}

void WindowPresenter::draw() const {
  // Computed anew at each drawing, so a resize takes effect without any stored geometry.
  Viewport v = viewport();
  // Whole scales keep every pixel a sharp square; a shrunk picture is smoothed instead.
  SDL_SetTextureScaleMode(texture_, v.scale > 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  // Clears the whole output, which also paints the bars around the picture.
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

// The desktop variant set by toggleFullScreen contains the SDL_WINDOW_FULLSCREEN bit, so this test
// finds it too.
bool WindowPresenter::fullScreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN; }

void WindowPresenter::toggleFullScreen() {
  SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

MouseUnits WindowPresenter::mouseUnitsAt(int mode, int windowX, int windowY) const {
  int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  outputSize(outputWidth, outputHeight);
  // Scales window coordinates to device pixels: with a window 720 wide and an output of 1440, x =
  // 100 becomes 200.
  int x_px = static_cast<int>(static_cast<long long>(windowX) * outputWidth / std::max(windowWidth, 1));
  int y_px = static_cast<int>(static_cast<long long>(windowY) * outputHeight / std::max(windowHeight, 1));
  // The namespace is needed because the member of the same name hides the free function.
  return window::mouseUnitsAt(viewport(), mode, x_px, y_px);
}

// On the surface path this returns what the last present left in the window; on the renderer path
// it also includes uploads not yet presented. A failed read gives an empty vector.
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
