// SPDX-License-Identifier: MIT
// Texts: the byte strings of the PC character set that the console works
// on, and the small string operations the game applies to them.
#pragma once

#include <string>
#include <string_view>

namespace console {

using Text = std::string;  // 0..32767 bytes of the PC character set

// Code 0..255 of the first character; the empty text fails.
int charCode(std::string_view text);
// The one-character text of `code`; codes outside 0..255 fail.
Text charText(int code);
// The last `count` characters (all when count >= length); count < 0 fails.
Text rightText(std::string_view text, int count);

}  // namespace console
