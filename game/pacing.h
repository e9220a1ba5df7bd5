// SPDX-License-Identifier: MIT
// Pacing: every pause of the game is a count of passes of `speed` / divisor.
#pragma once

#include <chrono>
#include <cstdint>

namespace game {

// How long one pass lasts. The game counts passes; what a pass costs decides
// how long its pauses take. A pause's pass does nothing but count. A pass of
// the title wait also polls the keyboard and steps the tune counter, which
// cost the machine the game was made for far more: modelled as 2.25 ms, the
// title's twelve tunes (one started every 535 passes, 1.2 s apart) play
// through without ever waiting for room in the sound queue.
namespace passLength {
inline constexpr std::chrono::microseconds pause{60};
inline constexpr std::chrono::microseconds titleWait{2250};
}  // namespace passLength

// The divisors of every pause, as single-precision constants.
namespace divisor {
inline constexpr float titleWait = 7.8f;
inline constexpr float player1DieFace = 110.0f;
inline constexpr float player2DieFace = 166.66f;
inline constexpr float computerDieFace = 120.0f;
inline constexpr float walkStep = 10.0f;
inline constexpr float afterPlayer1Move = 7.14f;
inline constexpr float player1Refusal = 3.33f;
inline constexpr float player2Refusal = 6.0f;
inline constexpr float ladderOrChute = 5.0f;
}  // namespace divisor

// The limit `speed` / divisor, rounded to single precision.
float delayLimit(float speed, float divisor);

// The number of passes of a pause: the count runs from 1 while it is at most
// the limit, so this is the whole part of a limit of 1 or more and 0 below 1.
// Counted with an integer, so a limit beyond the reach of a single-precision
// counter still ends after its whole part.
std::uint64_t delayPasses(float speed, float divisor);

// The time `passes` passes of `length` each take; a count too large for a
// duration gives the longest one.
std::chrono::microseconds passesTime(std::uint64_t passes, std::chrono::microseconds length);

}  // namespace game
