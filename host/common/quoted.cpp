// SPDX-License-Identifier: MIT
#include "host/common/quoted.h"

#include <cstdint>
#include <cstdio>

namespace host {
namespace {

// The length of the valid UTF-8 sequence of a printable character (U+00A0 or
// above) starting at `at`, or 0.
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
    } else if (length > 1) {
      out.append(text.substr(at, length));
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
