// SPDX-License-Identifier: MIT
// The game controllers in the window: opened as they are connected, closed
// as they are unplugged, at any time, and their buttons turned into the
// keys, mouse buttons and query questions of host/common/pad_mapping.h.
// They are heard while the window is in the background too (the player may
// be reading the narration elsewhere), as SDL allows it.
//
// Threading: main thread only (SDL's game controller calls and events).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "host/common/pad_mapping.h"

union SDL_Event;
struct _SDL_GameController;

namespace host::sdl {

class GamePads {
 public:
  struct Effects {
    std::function<void(BiosKey)> typeKey;
    std::function<void(NarrationQuery)> ask;
    // A controller came or went: its name, whether it is now connected.
    std::function<void(std::string_view, bool)> connection;
  };

  explicit GamePads(Effects effects) : effects_(std::move(effects)) {}
  ~GamePads() { stop(); }
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // Starts SDL's game controller support; the controllers connected already
  // arrive as events. False (and `error`) when SDL cannot.
  bool start(std::string& error);
  bool started() const { return started_; }
  // Closes the controllers and SDL's support (before SDL_Quit).
  void stop();

  // A controller's event: true when it was one. `prompt` is what the
  // program reads now.
  bool handle(const SDL_Event& event, Prompt prompt, bool narrating);

  // The mouse buttons the controllers hold now.
  std::uint16_t mouseButtons() const;
  // The prompt changed: what the controllers held as mouse buttons is let
  // go (a button held through a walk stops no later die). True when
  // something was held.
  bool letGo();
  // Where A and B are, from now on.
  void setFaceButtons(FaceButtons faces) { faces_ = faces; }
  bool anyConnected() const { return !controllers_.empty(); }

 private:
  void release(std::int32_t controller, int button);

  Effects effects_;
  FaceButtons faces_ = FaceButtons::standard;
  bool started_ = false;
  std::map<std::int32_t, _SDL_GameController*> controllers_;  // by SDL's instance id
  // The mouse button each held controller button holds.
  std::map<std::pair<std::int32_t, int>, std::uint16_t> heldMouse_;
};

}  // namespace host::sdl
