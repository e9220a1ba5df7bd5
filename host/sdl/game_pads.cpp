// SPDX-License-Identifier: MIT
#include "host/sdl/game_pads.h"

#include <SDL.h>

#include <vector>

namespace host::sdl {

namespace {

// Opens and closes controllers as SDL announces them, and turns their button presses into
// callbacks or held mouse bits. After start, handle keeps the open controllers by instance id and
// passes each press through padButtonOf and padAction, which chooses by the current prompt. Keys
// and queries are handed on at once; mouse buttons stay in heldMouse_ until a release, an
// unplugging, letGo or stop removes them, and mouseButtons combines what is left.
PadButton padButtonOf(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::south;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::east;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::west;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::north;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::leftShoulder;
    default: return PadButton::other;
  }
}

std::string nameOf(SDL_GameController* controller) {
  const char* name = SDL_GameControllerName(controller);
  return name != nullptr && *name != '\0' ? std::string(name) : std::string("game controller");
}

}  // namespace

// The controllers are closed while the subsystem still runs. A second call, such as the
// destructor's after an explicit stop, finds the maps empty and started_ false, so it does
// nothing.
void GamePads::stop() {
  for (const auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
  heldMouse_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

bool GamePads::start(std::string& error) {
  if (started_) return true;
  // (A hint the user set stays.)
  SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = SDL_GetError();
    return false;
  }
  started_ = true;
  return true;
}

bool GamePads::handle(const SDL_Event& event, Prompt prompt, bool narrating) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is a device index, valid only for opening; the removal and button events
      // carry the instance id, hence the lookup below.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller == nullptr) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // SDL counts the opens of one controller, so closing the duplicate leaves the first one
      // usable.
      if (controllers_.contains(id)) {
        // Announced twice (SDL adds the ones there at start): opened once.
        SDL_GameControllerClose(controller);
        return true;
      }
      controllers_[id] = controller;
      if (effects_.connection) effects_.connection(nameOf(controller), true);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto found = controllers_.find(event.cdevice.which);
      if (found == controllers_.end()) return true;
      // Copied before the close, since the name belongs to the controller.
      const std::string name = nameOf(found->second);
      // What it held is let go.
      std::vector<int> held;
      // The buttons are gathered first because release erases from the map this loop walks.
      for (const auto& [key, bit] : heldMouse_) {
        if (key.first == found->first) held.push_back(key.second);
      }
      for (const int button : held) release(found->first, button);
      SDL_GameControllerClose(found->second);
      controllers_.erase(found);
      if (effects_.connection) effects_.connection(name, false);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      if (!controllers_.contains(event.cbutton.which)) return true;
      const PadAction action = padAction(padButtonOf(event.cbutton.button), prompt, narrating, faces_);
      switch (action.kind) {
        case PadAction::Kind::key:
          if (effects_.typeKey) effects_.typeKey(action.key);
          break;
        case PadAction::Kind::mouseButton:
          // Keyed by controller and button, not by bit: if two buttons hold the same bit, letting
          // one go keeps it held.
          heldMouse_[{event.cbutton.which, event.cbutton.button}] = action.mouseBit;
          break;
        case PadAction::Kind::query:
          if (effects_.ask) effects_.ask(action.query);
          break;
        case PadAction::Kind::none: break;
      }
      return true;
    }
    // No prompt is needed here: releasing a button that typed a key or asked a query finds no
    // entry and changes nothing.
    case SDL_CONTROLLERBUTTONUP: release(event.cbutton.which, event.cbutton.button); return true;
    default: return false;
  }
}

void GamePads::release(std::int32_t controller, int button) { heldMouse_.erase({controller, button}); }

bool GamePads::letGo() {
  const bool held = !heldMouse_.empty();
  heldMouse_.clear();
  return held;
}

std::uint16_t GamePads::mouseButtons() const {
  std::uint16_t held = 0;
  for (const auto& [key, bit] : heldMouse_) held = static_cast<std::uint16_t>(held | bit);
  return held;
}

}  // namespace host::sdl
