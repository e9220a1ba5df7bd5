// SPDX-License-Identifier: MIT
// The state of the music macro language. It lives for the whole run: set to
// its defaults once, changed only by the commands of the texts played, and
// every text continues from what the previous one left.
#pragma once

namespace console {

// How much of a note sounds: normal 7/8, staccato 3/4, legato all of it.
enum class Articulation { normal, staccato, legato };

// Foreground: a text returns when the queue has nearly run out.
// Background: a text returns as soon as its entries are queued.
enum class MusicMode { foreground, background };

struct MusicSettings {
  static constexpr int minTempo = 32;
  static constexpr int maxTempo = 255;
  static constexpr int minLength = 1;
  static constexpr int maxLength = 64;
  static constexpr int minOctave = 0;
  static constexpr int maxOctave = 6;

  int tempo = 120;        // quarter notes per minute
  int defaultLength = 4;  // 1 whole note, 2 half, 4 quarter, ...
  int octave = 4;
  Articulation articulation = Articulation::normal;
  MusicMode mode = MusicMode::foreground;
};

}  // namespace console
