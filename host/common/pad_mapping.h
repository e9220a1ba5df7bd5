// SPDX-License-Identifier: MIT
// What a game controller's buttons do: one button is the left mouse button
// (it stops the die), one the right (it gives up), and at the prompts that
// read keys the same two answer them (any key, 1 or 2, Y or N). Start is
// Enter, Back is Esc; while narrating, three more ask the query questions.
// The buttons are named as SDL's game controllers name them: A south, B
// east, X west, Y north.
#pragma once

#include <cstdint>
#include <string>

#include "host/input.h"
#include "host/narration.h"

namespace host {

// The buttons by their place on the pad (south is A on most pads).
enum class PadButton { south, east, west, north, start, back, leftShoulder, other };

enum class NarrationQuery { repeat, where, keys };

struct PadAction {
  enum class Kind { none, key, mouseButton, query };
  Kind kind = Kind::none;
  BiosKey key{};               // Kind::key: typed when the button goes down
  std::uint16_t mouseBit = 0;  // Kind::mouseButton: held while the button is
  NarrationQuery query = NarrationQuery::repeat;
  friend bool operator==(const PadAction&, const PadAction&) = default;
};

// What `button` does while the program reads `prompt`; the query buttons only
// while `narrating`.
PadAction padAction(PadButton button, Prompt prompt, bool narrating);

// What the pad's buttons do at `prompt`, in words, for the answer of "what
// can be pressed now" while a pad is connected.
std::string padHelp(Prompt prompt);

}  // namespace host
