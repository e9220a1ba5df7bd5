// Texts and the small operations the game applies to keystrokes and times.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"

namespace console {

using Text = std::string;  // 0..32767 bytes of the PC character set

// Code 0..255 of the first character; the empty text fails.
int charCode(const Text& text);
// The one-character text of `code`; codes outside 0..255 fail.
Text charText(int code);
// The last `count` characters (all when count >= length); count < 0 fails.
Text rightText(const Text& text, int count);
// The number at the start of `text` (decimal with exponent, &H hex, &O octal),
// blanks, tabs, CR and LF ignored anywhere; 0 when there is none.
double numericValue(std::string_view text);

// The keystroke text of a key from the keyboard buffer: one character, or
// code 0 and the scan code for the listed keys without a character code;
// nothing for a key that is skipped.
std::optional<Text> keystrokeText(host::BiosKey key);

// "HH:MM:SS", the seconds rounded by the hundredths, carrying into the
// minutes and hours.
Text timeOfDayText(const host::ClockReading& clock);

// The speed setting held in the bytes of a SPEED file; fails with
// "Input past end of file" when the file holds no field.
float speedFromFile(std::span<const std::uint8_t> bytes);

}  // namespace console
