// The game's window: the page as a sharp 4:3 picture, centred with black
// bars, redrawn when the picture or the window changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "host/host.h"
#include "host/sdl/picture_layout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host::sdl {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window (video must be initialised). On failure returns false
  // and sets `error` to the cause.
  bool open(bool fullscreen, std::string& error);
  // Sets up drawing into the open window (the slow part of opening: it may
  // run while the program starts). Until then nothing is drawn.
  bool startDrawing(std::string& error);
  void close();

  // Makes `indices` through `palette` the picture (Frame::width x height).
  void setPicture(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette);
  // Draws the picture into the window and shows it.
  void draw();
  void toggleFullscreen();
  // The page pixel under a point in window coordinates.
  PagePoint pagePointAt(int x, int y) const;
  // The time between two refreshes of the display.
  double refreshPeriodSeconds() const;

 private:
  bool ensureScaledTexture(Size size);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* page_ = nullptr;    // 640 x 350, streaming
  SDL_Texture* scaled_ = nullptr;  // the page scaled by whole numbers
  Size scaledSize_;
  bool targetsSupported_ = false;
};

}  // namespace host::sdl
