// SPDX-License-Identifier: MIT
// Typed text (UTF-8, as the window system delivers it) in the PC character
// set of the character screen (code page 437).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace host {

// The PC character code of a Unicode character: printable ASCII as it is,
// the upper half by the code page; nothing for a character the set lacks or
// a control character.
std::optional<unsigned char> pcCharacterFor(char32_t character);

// The PC character codes of typed UTF-8 text, in order; characters the set
// lacks and malformed bytes are left out.
std::vector<unsigned char> pcCharactersOf(std::string_view utf8);

}  // namespace host
