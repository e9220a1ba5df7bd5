// SPDX-License-Identifier: MIT
// What a game controller's buttons do: while a player's die rolls, A is the
// left mouse button (it stops the die) and Back is Esc (it gives up: a
// button of its own, away from A, so that no slip gives a game up); at the
// prompts that read keys A and B answer them (any key, 1 or 2, Y or N) and
// Start is Enter. While nothing is asked (a token walks, the computer rolls)
// a press does nothing at all, so it cannot act later, at the next die.
// While narrating, three more buttons ask the query questions. The buttons
// are named as SDL's game controllers name them: A south, B east, X west,
// Y north; swapped, A and B trade places (the layout of Nintendo's pads).
#pragma once

#include <cstdint>
#include <string>

#include "host/input.h"
#include "host/narration.h"

namespace host {

// The buttons by their place on the pad (south is A on most pads).
enum class PadButton { south, east, west, north, start, back, leftShoulder, other };

enum class NarrationQuery { repeat, where, keys, ahead };

struct PadAction {
  enum class Kind { none, key, mouseButton, query };
  Kind kind = Kind::none;
  BiosKey key{};               // Kind::key: typed when the button goes down
  std::uint16_t mouseBit = 0;  // Kind::mouseButton: held while the button is
  NarrationQuery query = NarrationQuery::repeat;
  friend bool operator==(const PadAction&, const PadAction&) = default;
};

// Where A and B are: A at the bottom (Xbox), or A on the right (Nintendo).
enum class FaceButtons { standard, swapped };

// What `button` does while the program reads `prompt`; the query buttons only
// while `narrating`.
PadAction padAction(PadButton button, Prompt prompt, bool narrating, FaceButtons faces = FaceButtons::standard);

// What the pad's buttons do at `prompt`, in words, for the answer of "what
// can be pressed now" while a pad is connected.
std::string padHelp(Prompt prompt);

}  // namespace host
