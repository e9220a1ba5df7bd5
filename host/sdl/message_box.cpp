// SPDX-License-Identifier: MIT
#include "host/sdl/message_box.h"

#include <SDL.h>

#include <string>

namespace host::sdl {

namespace {

// A message box's text is not wrapped by every video driver.
constexpr std::size_t boxLineWidth = 60;

// `text` broken into lines of at most `width` characters at its spaces (a
// longer word keeps a line of its own).
std::string wrapped(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t lineLength = 0;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (word.empty()) continue;
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
  }
  return out;
}

}  // namespace

void showProblemBox(std::string_view title, std::string_view text) {
  const std::string titleText(title);
  const std::string boxText = wrapped(text, boxLineWidth);
  // A box that cannot be shown leaves the line on standard error to say it.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, titleText.c_str(), boxText.c_str(), nullptr);
}

}  // namespace host::sdl
