// SPDX-License-Identifier: MIT
// Ladders and chutes: the squares that send a token up or down.
#pragma once

#include <array>

#include "game/steps.h"

namespace game {

enum class JumpKind { ladder, chute };

struct LadderOrChute {
  float from;
  float to;
  JumpKind kind;
};

// In the order in which it is searched. No to-square is a from-square.
inline constexpr std::array<LadderOrChute, 19> LaddersAndChutes = {{
    {1, 38, JumpKind::ladder},   {4, 14, JumpKind::ladder},  {9, 31, JumpKind::ladder},  {21, 42, JumpKind::ladder},
    {28, 84, JumpKind::ladder},  {36, 44, JumpKind::ladder}, {51, 67, JumpKind::ladder}, {71, 91, JumpKind::ladder},
    {80, 100, JumpKind::ladder}, {62, 19, JumpKind::chute},  {16, 6, JumpKind::chute},   {49, 11, JumpKind::chute},
    {47, 26, JumpKind::chute},   {87, 24, JumpKind::chute},  {64, 60, JumpKind::chute},  {56, 53, JumpKind::chute},
    {93, 73, JumpKind::chute},   {95, 75, JumpKind::chute},  {98, 78, JumpKind::chute},
}};

// Looks up the token's square; on a ladder's foot or a chute's head sounds
// its tone and moves the token to the other end. Reads no key.
void applyLadderOrChute(Game& game, Token token);

// A pause, then two rising (ladder) or falling (chute) tones.
void ladderTone(Game& game);
void chuteTone(Game& game);

}  // namespace game
