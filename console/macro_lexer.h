// SPDX-License-Identifier: MIT
// The reading shared by the two macro languages (drawing and music) and the
// number reader: a text taken left to right, blanks skipped before each look,
// letters seen in upper case.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

constexpr int upperCase(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The value of `c` (in upper case) as a digit of `radix` (2 .. 16), or -1.
constexpr int digitValue(int c, int radix) {
  int value = radix;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

class MacroLexer {
 public:
  static constexpr int end = -1;

  // `blanks`: the characters that are skipped wherever they stand.
  explicit MacroLexer(std::string_view text, std::string_view blanks = " \t") : text_(text), blanks_(blanks) {}

  // Skips blanks; the next character (0 .. 255) in upper case, or `end`.
  int peek() {
    while (at_ < text_.size() && blanks_.find(text_[at_]) != std::string_view::npos) ++at_;
    return here();
  }
  // The character at the position as it stands, blanks not skipped, in upper
  // case; `end` after the last.
  int here() const { return at_ < text_.size() ? upperCase(static_cast<unsigned char>(text_[at_])) : end; }
  // Moves past the character looked at.
  void take() { ++at_; }
  // Takes `c` when it comes next (after blanks).
  bool take(int c) {
    if (c == end || peek() != c) return false;
    take();
    return true;
  }
  // True when something other than blanks is left.
  bool more() { return peek() != end; }
  bool atEnd() const { return at_ >= text_.size(); }
  // True when the character at the position is the last of the text.
  bool atLast() const { return at_ + 1 == text_.size(); }

 private:
  std::string_view text_;
  std::string_view blanks_;
  std::size_t at_ = 0;
};

}  // namespace console
