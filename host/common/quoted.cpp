// SPDX-License-Identifier: MIT
#include "host/common/quoted.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace host {
namespace {

// Characters that show nothing or change how the rest of the line shows:
// format characters (the byte-order mark, zero-width spaces and joiners, the
// bidirectional marks, embeddings, overrides and isolates), line and
// paragraph separators, private use and noncharacters.
bool invisible(std::uint32_t code) {
  constexpr std::pair<std::uint32_t, std::uint32_t> ranges[] = {
      {0x00AD, 0x00AD},   {0x061C, 0x061C},   {0x180E, 0x180E},   {0x200B, 0x200F},    {0x2028, 0x202E},
      {0x2060, 0x206F},   {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},    {0xFFF9, 0xFFFB},
      {0x110BD, 0x110BD}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
  };
  if ((code & 0xFFFEu) == 0xFFFEu) return true;  // U+FFFE, U+FFFF and their like in every plane
  for (const auto& [low, high] : ranges) {
    if (code >= low && code <= high) return true;
  }
  return false;
}

// The code point of the valid UTF-8 sequence of `length` bytes at `at`.
std::uint32_t codeAt(std::string_view text, std::size_t at, std::size_t length) {
  std::uint32_t code = static_cast<unsigned char>(text[at]) & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  return code;
}

// The length of the valid UTF-8 sequence of a character (U+00A0 or above)
// starting at `at`, or 0.
std::size_t printableSequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The smallest code allowed for each length rules out overlong forms: E0 80 80 decodes to 0,
  // below 0x800, so it is refused.
  if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code >= 0xA0 ? length : 0;
}

void appendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
      out += hex;
    }
  }
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (c >= 0x80) length = printableSequence(text, at);
    if (at + (length == 0 ? 1 : length) > limit) break;
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (length > 1 && !invisible(codeAt(text, at, length))) {
      out.append(text.substr(at, length));
    } else if (length > 1) {
      // Escaped by its code point: U+202E shows as \u202E.
      char escaped[16];
      const std::uint32_t code = codeAt(text, at, length);
      std::snprintf(escaped, sizeof escaped, code > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(code));
      out += escaped;
    } else {
      appendEscaped(out, c);
      length = 1;
    }
    at += length;
  }
  if (at < text.size()) out += "...";
  return out;
}

std::string inQuotes(std::string_view text, std::size_t limit) {
  std::string out(1, '\'');
  out += printable(text, limit);
  out += '\'';
  return out;
}

}  // namespace host
