// SPDX-License-Identifier: MIT
#include "host/sdl/window.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/sdl/frame_pixels.h"

namespace host::sdl {

namespace {

constexpr const char* windowTitle = "OFF TO PERIWOX's HOUSE";
constexpr double fallbackRefreshHz = 60.0;

Size usableDesktop(SDL_Window* window) {
  int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  if (display < 0) display = 0;
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 && SDL_GetDisplayBounds(display, &bounds) != 0) {
    return Size{640, 480};
  }
  return Size{bounds.w, bounds.h};
}

// A graphics processor the window system can render with: a render node.
bool hasGraphicsProcessor() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// The user's choice of renderer, if any.
const char* rendererWanted() { return SDL_GetHint(SDL_HINT_RENDER_DRIVER); }

// Pixels of the surface laid out as ARGB8888 (alpha ignored), so the scaler
// can write into them directly.
bool takesArgbPixels(const SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  return format->BytesPerPixel == 4 && format->Rmask == 0xFF0000u && format->Gmask == 0x00FF00u &&
         format->Bmask == 0x0000FFu;
}

SDL_Rect sdlRect(const Rect& rect) { return SDL_Rect{rect.x, rect.y, rect.width, rect.height}; }

// Whether a window of `size` at (x, y) would show at least a corner of
// itself on one of the displays.
bool onSomeDisplay(int x, int y, Size size) {
  const int displays = SDL_GetNumVideoDisplays();
  for (int display = 0; display < displays; ++display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    const SDL_Rect window{x, y, size.width, size.height};
    SDL_Rect shown{};
    if (SDL_IntersectRect(&bounds, &window, &shown) == SDL_TRUE && shown.w >= 64 && shown.h >= 64) return true;
  }
  return false;
}

}  // namespace

Window::~Window() { close(); }

bool Window::open(const WindowPlace& place, std::string& error) {
  Size size = defaultWindowSize(usableDesktop(nullptr));
  if (place.width > 0 && place.height > 0) size = Size{place.width, place.height};
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (place.position && onSomeDisplay(place.position->first, place.position->second, size)) {
    x = place.position->first;
    y = place.position->second;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(windowTitle, x, y, size.width, size.height, flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, minimumWindowWidth, minimumWindowHeight);
  windowed_.width = size.width;
  windowed_.height = size.height;
  if (x != SDL_WINDOWPOS_CENTERED) windowed_.position = std::pair{x, y};
  noteChange();
  return true;
}

void Window::setTitleNote(std::string_view note) {
  if (window_ == nullptr) return;
  std::string title = windowTitle;
  if (!note.empty()) title += std::string(" - ") + std::string(note);
  SDL_SetWindowTitle(window_, title.c_str());
}

WindowPlace Window::place() const {
  WindowPlace place = windowed_;
  place.fullscreen = window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  return place;
}

void Window::noteChange() {
  if (window_ == nullptr) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // Only a plain window's size and place are kept: fullscreen, maximised and
  // minimised ones are the window system's, not the player's.
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (windowSizeAllowed(width, height)) {
    windowed_.width = width;
    windowed_.height = height;
  }
  // The place asked for when a window opens is its frame's, under a window
  // manager that decorates it: keep the frame's corner, not the picture's, so
  // the window comes back where it was instead of creeping by its title bar.
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
    x -= left;
    y -= top;
  }
  if (windowPositionAllowed(x, y)) windowed_.position = std::pair{x, y};
}

void Window::pointerAt(int x, int y) {
  if (window_ == nullptr) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const Rect picture = pictureRect(Size{width, height});
  const bool over = x >= picture.x && x < picture.x + picture.width && y >= picture.y && y < picture.y + picture.height;
  if (over == pointerHidden_) return;
  SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
  pointerHidden_ = over;
}

void Window::setIcon(int size, const std::vector<std::uint8_t>& rgba) {
  if (window_ == nullptr || size <= 0 || rgba.size() != static_cast<std::size_t>(size) * size * 4) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), size, size, 32,
                                                         size * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool Window::startDrawing(std::string& error) {
  if (window_ == nullptr) {
    error = "no window";
    return false;
  }
  // Without a graphics processor, OpenGL is itself a software rasteriser
  // that is slow to start and costly per frame: the window surface, drawn
  // by the CPU where the picture changed, is the better choice then. The
  // user's SDL_RENDER_DRIVER setting, if any, decides instead.
  const char* wanted = rendererWanted();
  useSurface_ = wanted == nullptr ? !hasGraphicsProcessor() : SDL_strcasecmp(wanted, "software") == 0;
  if (!useSurface_ && !startRenderer(error)) {
    useSurface_ = true;
  }
  if (useSurface_) {
    // The surface of the window system itself, not a texture of a renderer.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
      error = SDL_GetError();
      return false;
    }
    // Touch its memory now, while the program makes its first picture, so
    // that drawing that picture is not slowed down by it.
    SDL_FillRect(surface, nullptr, 0);
  }
  // Until the program shows something: a black page.
  page_.assign(static_cast<std::size_t>(Frame::width) * Frame::height, argbPixel(Rgb{}));
  undrawn_.addWholePage();
  repaintAll_ = true;
  drawing_ = true;
  return true;
}

bool Window::startRenderer(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  pageTexture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Frame::width, Frame::height);
  if (pageTexture_ == nullptr) {
    error = SDL_GetError();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  SDL_SetTextureScaleMode(pageTexture_, SDL_ScaleModeNearest);
  targetsSupported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  return true;
}

void Window::close() {
  if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
  if (pageTexture_ != nullptr) SDL_DestroyTexture(pageTexture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  scaledTexture_ = nullptr;
  pageTexture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  surface_ = nullptr;
  drawing_ = false;
}

void Window::setPicture(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette,
                        const PageRegion& changed) {
  if (!drawing_ || indices.size() < page_.size()) return;
  std::array<std::uint32_t, 16> lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) lookup[i] = argbPixel(palette[i]);
  for (const PageRect& area : changed.rects()) {
    for (int y = area.y; y < area.bottom(); ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * Frame::width + static_cast<std::size_t>(area.x);
      const std::uint8_t* from = indices.data() + start;
      std::uint32_t* to = page_.data() + start;
      for (int x = 0; x < area.width; ++x) to[x] = lookup[from[x] & 0x0F];
    }
  }
  undrawn_.add(changed);
}

void Window::repaintAll() { repaintAll_ = true; }

bool Window::visible() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

void Window::draw() {
  if (!drawing_ || !visible()) return;
  if (useSurface_) {
    drawIntoSurface();
  } else {
    drawWithRenderer();
  }
}

void Window::drawIntoSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  const Size size{surface->w, surface->h};
  // A new surface (the window was resized) holds nothing yet.
  const bool rescaleAll = surface != surface_ || size != scaler_.output() || undrawn_.whole();
  if (!rescaleAll && !repaintAll_ && undrawn_.empty()) return;
  scaler_.setOutput(size);
  surface_ = surface;

  // (Kept between draws, so that a draw allocates nothing.)
  std::vector<SDL_Rect>& shown = shownRects_;
  shown.clear();
  if (!rescaleAll) {
    for (const PageRect& area : undrawn_.rects()) {
      const Rect part = scaler_.outputRectFor(area);
      if (part.width > 0 && part.height > 0) shown.push_back(sdlRect(part));
    }
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const bool direct = takesArgbPixels(surface);
  std::uint32_t* pixels = static_cast<std::uint32_t*>(surface->pixels);
  int pitchPixels = surface->pitch / 4;
  if (!direct) {
    scratch_.resize(static_cast<std::size_t>(size.width) * size.height);
    pixels = scratch_.data();
    pitchPixels = size.width;
  }
  if (rescaleAll) {
    scaler_.scaleAll(page_, pixels, pitchPixels);
  } else {
    for (const SDL_Rect& part : shown) scaler_.scale(page_, Rect{part.x, part.y, part.w, part.h}, pixels, pitchPixels);
  }
  if (!direct) {
    // Into the surface's own pixel format.
    const std::vector<SDL_Rect> whole{SDL_Rect{0, 0, size.width, size.height}};
    for (const SDL_Rect& part : rescaleAll ? whole : shown) {
      const std::uint32_t* from = scratch_.data() + static_cast<std::size_t>(part.y) * size.width + part.x;
      auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(part.y) * surface->pitch +
                 part.x * surface->format->BytesPerPixel;
      SDL_ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_ARGB8888, from, size.width * 4, surface->format->format, to,
                        surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (rescaleAll || repaintAll_) {
    SDL_UpdateWindowSurface(window_);
  } else if (!shown.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
  }
  undrawn_.clear();
  repaintAll_ = false;
}

bool Window::ensureScaledTexture(Size size) {
  if (scaledTexture_ != nullptr && scaledSize_ == size) return true;
  if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
  scaledTexture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
  if (scaledTexture_ == nullptr) return false;
  SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
  scaledSize_ = size;
  return true;
}

void Window::drawWithRenderer() {
  if (renderer_ == nullptr || pageTexture_ == nullptr) return;
  for (const PageRect& area : undrawn_.rects()) {
    const SDL_Rect part{area.x, area.y, area.width, area.height};
    const std::uint32_t* from = page_.data() + static_cast<std::size_t>(area.y) * Frame::width + area.x;
    SDL_UpdateTexture(pageTexture_, &part, from, Frame::width * 4);
  }
  undrawn_.clear();
  repaintAll_ = false;

  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return;
  const Rect picture = pictureRect(Size{outputWidth, outputHeight});
  const SDL_Rect destination = sdlRect(picture);

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Scale by whole numbers with nearest filtering, then smooth down to the
  // picture: every page pixel covers the same area, edges stay sharp.
  const Size scaled = scaledPageSize(Size{picture.width, picture.height});
  const bool twoSteps =
      targetsSupported_ && ensureScaledTexture(scaled) && SDL_SetRenderTarget(renderer_, scaledTexture_) == 0;
  if (twoSteps) {
    SDL_RenderCopy(renderer_, pageTexture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, scaledTexture_, nullptr, &destination);
  } else {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, pageTexture_, nullptr, &destination);
  }
  SDL_RenderPresent(renderer_);
}

void Window::toggleFullscreen() {
  if (window_ == nullptr) return;
  const bool isFullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, isFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

PagePoint Window::pagePointAt(int x, int y) const {
  if (window_ == nullptr) return PagePoint{};
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return sdl::pagePointAt(x, y, pictureRect(Size{width, height}));
}

double Window::refreshPeriod_s() const {
  SDL_DisplayMode mode{};
  const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
  double hz = fallbackRefreshHz;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  return 1.0 / hz;
}

}  // namespace host::sdl
