// SPDX-License-Identifier: MIT
// The game's window: the page as a sharp 4:3 picture, centred with black
// bars, redrawn where the picture or the window changes.
//
// Without a graphics processor (or with SDL_RENDER_DRIVER=software) the
// window keeps its scaled picture in the window surface and rescales and
// shows only the rectangles that changed; with one, a renderer draws the
// whole picture each time from a texture updated where it changed. Nothing
// is drawn while the window is hidden or minimised.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/options.h"
#include "host/sdl/picture_layout.h"
#include "host/sdl/picture_scaler.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace host::sdl {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window (video must be initialised). On failure returns false
  // and sets `error` to the cause.
  // `place`: the size and position asked for (0 and none: the default size,
  // centred) and whether to start fullscreen. A place on no display is
  // taken as none.
  bool open(const WindowPlace& place, std::string& error);
  // Adds `note` to the game's name in the title bar (what the window is
  // doing, such as watching a recording); an empty note leaves the name.
  void setTitleNote(std::string_view note);
  // Sets up drawing into the open window (the slow part of opening: it may
  // run while the program starts). Until then nothing is drawn.
  bool startDrawing(std::string& error);
  void close();

  // Makes `indices` through `palette` the picture (Frame::width x height);
  // only the pixels in `changed` differ from the picture before.
  void setPicture(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette, const PageRegion& changed);
  // The window lost what it showed (exposed, shown again): the next draw
  // shows the whole picture again.
  void repaintAll();
  // Shows what changed since the last draw, if the window can be seen.
  void draw();
  // False while the window is hidden or minimised.
  bool visible() const;
  void toggleFullscreen();
  // Where the window stands now: fullscreen or not, and the size and place it
  // has (or had last) in a window.
  WindowPlace place() const;
  // Notes the window's size and place after the window system changed them.
  void noteChange();
  // Hides the mouse pointer while it is over the picture, shows it over the
  // bars around it (window coordinates).
  void pointerAt(int x, int y);
  // The window's icon: `rgba` holds size * size pixels, 4 bytes each.
  void setIcon(int size, const std::vector<std::uint8_t>& rgba);
  // The page pixel under a point in window coordinates.
  PagePoint pagePointAt(int x, int y) const;
  // The time between two refreshes of the display.
  double refreshPeriod_s() const;
  // SDL's window, for waiting on its events (null when not open).
  SDL_Window* sdlWindow() const { return window_; }

 private:
  bool startRenderer(std::string& error);
  void drawIntoSurface();
  void drawWithRenderer();
  bool ensureScaledTexture(Size size);

  SDL_Window* window_ = nullptr;

  // The page as ARGB8888 pixels, and what changed in it since the last draw.
  std::vector<std::uint32_t> page_;
  PageRegion undrawn_;
  bool repaintAll_ = true;
  bool drawing_ = false;

  // The window surface: the scaled picture stays in it between draws.
  bool useSurface_ = false;
  SDL_Surface* surface_ = nullptr;  // the one last drawn into
  PictureScaler scaler_;
  std::vector<std::uint32_t> scratch_;  // for a surface of another pixel format
  std::vector<SDL_Rect> shownRects_;    // the parts handed to the display by a draw

  // The renderer.
  WindowPlace windowed_;  // the size and place in a window, kept while fullscreen
  bool pointerHidden_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* pageTexture_ = nullptr;    // 640 x 350, streaming
  SDL_Texture* scaledTexture_ = nullptr;  // the page scaled by whole numbers
  Size scaledSize_;
  bool targetsSupported_ = false;
};

}  // namespace host::sdl
