// SPDX-License-Identifier: MIT
// The title screen's data: the three lettered words, the credit line and the
// twelve tunes played while the title waits for a key.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace board {

struct TitleWord {
  std::string_view text;  // 9 characters
  std::int16_t row;       // 1-based text cell where the word begins
  std::int16_t column;
  std::int16_t attribute;  // low byte: foreground bits 0-3, background bits 4-6
};

// In drawing order; each word starts on the last row of the one before.
inline constexpr std::array<TitleWord, 3> titleWords = {{
    {" OFF TO  ", 2, 5, 3},
    {"PERIWOX's", 9, 5, 4},
    {"  HOUSE  ", 16, 5, 5},
}};

inline constexpr std::string_view creditLine = "*** KoRu SOFTWARE ***";
inline constexpr int creditRow = 25;
inline constexpr int creditColumn = 29;

// The title's colours: light cyan on blue.
inline constexpr int titleForeground = 11;
inline constexpr int titleBackground = 1;

// Puts every later tune and tone into the background.
inline constexpr std::string_view backgroundMusic = "MB";

// A new tune starts every this many passes of the title wait.
inline constexpr float passesPerTune = 535;
// The end of the twelfth tune's share of passes, where a key sets the count.
inline constexpr float keyEndsWaitAt = 6420;

// The program's list of texts: the twelve title tunes, in playing order.
// clang-format off
inline constexpr std::array<std::string_view, 12> titleTunes = {
    "t200l10cl10dl6el10el10el10ep10",
    "l10cl10dl6el10el10el10ep10",
    "l10cl10dl6el10el10el10e",
    "t200l6o4cl6o4dl2fl2el6do3l10gl10gl10g",
    "t240o4l6fl6el6do3l6gl6gl6g",
    "t240o4l6ffl6fl6el6el6d+l6dl6co4l2f",
    "t200l10cl10dl6el10el10el10ep10",
    "l10cl10dl6el10el10el10ep10",
    "l10cl10dl6el10el10el10e",
    "t200l6o4cl6o4dl2fl2el6do3l10gl10gl10g",
    "t240o4l6fl6el6do3l6gl6gl6g",
    "t240o4l6fl6dl6fl6El6d+l6dl6co3l6a+o4",
};
// clang-format on

// The player-count prompt.
inline constexpr std::string_view playerCountPrompt = "(1) OR (2) PLAYERS? _";
inline constexpr int promptRow = 12;
inline constexpr int promptColumn = 30;

}  // namespace board
