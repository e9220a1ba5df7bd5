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

}  // namespace

Window::~Window() { close(); }

bool Window::open(bool fullscreen, std::string& error) {
  const Size size = defaultWindowSize(usableDesktop(nullptr));
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  return true;
}

bool Window::startDrawing(std::string& error) {
  if (window_ == nullptr) {
    error = "no window";
    return false;
  }
  // Without a graphics processor, OpenGL is itself a software rasteriser
  // that is slow to start and costly per frame: SDL's own software renderer
  // drawing straight into the window is the better choice then. The user's
  // SDL_RENDER_DRIVER setting, if any, decides instead.
  const bool chooseSoftware = SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && !hasGraphicsProcessor();
  if (chooseSoftware) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  page_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Frame::width,
                            Frame::height);
  if (page_ == nullptr) {
    error = SDL_GetError();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  SDL_SetTextureScaleMode(page_, SDL_ScaleModeNearest);
  targetsSupported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  // Until the program shows something: a black page.
  const std::vector<std::uint8_t> blank(static_cast<std::size_t>(Frame::width) * Frame::height, 0);
  setPicture(blank, std::array<Rgb, 16>{});
  return true;
}

void Window::close() {
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (page_ != nullptr) SDL_DestroyTexture(page_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  scaled_ = nullptr;
  page_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void Window::setPicture(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette) {
  if (page_ == nullptr) return;
  void* pixels = nullptr;
  int pitchBytes = 0;
  if (SDL_LockTexture(page_, nullptr, &pixels, &pitchBytes) != 0) return;
  const int pitchPixels = pitchBytes / static_cast<int>(sizeof(std::uint32_t));
  const auto count = static_cast<std::size_t>(pitchPixels) * (Frame::height - 1) + Frame::width;
  convertFrame(indices, palette, std::span<std::uint32_t>(static_cast<std::uint32_t*>(pixels), count), pitchPixels);
  SDL_UnlockTexture(page_);
}

bool Window::ensureScaledTexture(Size size) {
  if (scaled_ != nullptr && scaledSize_ == size) return true;
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
  if (scaled_ == nullptr) return false;
  SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  scaledSize_ = size;
  return true;
}

void Window::draw() {
  if (renderer_ == nullptr || page_ == nullptr) return;
  int outputWidth = 0;
  int outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return;
  const Rect picture = pictureRect(Size{outputWidth, outputHeight});
  const SDL_Rect destination{picture.x, picture.y, picture.width, picture.height};

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Scale by whole numbers with nearest filtering, then smooth down to the
  // picture: every page pixel covers the same area, edges stay sharp.
  const Size scaled = scaledPageSize(Size{picture.width, picture.height});
  const bool twoSteps = targetsSupported_ && ensureScaledTexture(scaled) &&
                        SDL_SetRenderTarget(renderer_, scaled_) == 0;
  if (twoSteps) {
    SDL_RenderCopy(renderer_, page_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, scaled_, nullptr, &destination);
  } else {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, page_, nullptr, &destination);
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

double Window::refreshPeriodSeconds() const {
  SDL_DisplayMode mode{};
  const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
  double hz = fallbackRefreshHz;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  return 1.0 / hz;
}

}  // namespace host::sdl
