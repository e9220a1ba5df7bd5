// SPDX-License-Identifier: MIT
// Outside input echoed in a message (a bad option, a script word, a file
// name) is shown so that it cannot disturb the terminal or swamp the line:
// control characters, invalid UTF-8 and the C1 controls are escaped (\n, \t,
// \r, \xNN), so are characters that show nothing or turn the line around
// (a byte-order mark, zero-width and bidirectional marks: \uFEFF, \u202E),
// and text beyond a length is cut off with "...". A NUL byte is
// escaped like any other control character, so it does not end the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

inline constexpr std::size_t echoedWordLimit = 64;
inline constexpr std::size_t echoedPathLimit = 256;

// `text` escaped, at most `limit` bytes of it shown.
std::string printable(std::string_view text, std::size_t limit = echoedWordLimit);
// The same between single quotes: 'text'.
std::string inQuotes(std::string_view text, std::size_t limit = echoedWordLimit);
// A file name for a message: escaped, unquoted, with room for long paths.
inline std::string printablePath(std::string_view path) { return printable(path, echoedPathLimit); }

}  // namespace host
