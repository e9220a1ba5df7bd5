// SPDX-License-Identifier: MIT
#include "console/graphics_macro.h"

#include <cstdint>
#include <limits>

#include "console/console.h"
#include "console/errors.h"
#include "console/macro_lexer.h"

namespace console {

namespace {

// A number is at most four digits long, five when it ends the string.
constexpr int maxDigits = 4;
constexpr int maxDigitsAtEnd = 5;
constexpr long maxColour = 15;
constexpr long minScale = 1;
constexpr long maxScale = 255;
constexpr long scaleDivisor = 4;

struct Step {
  int dx;
  int dy;
};

// The unit step of each relative move command, or nothing for other letters.
bool unitStep(char command, Step& step) {
  switch (command) {
    case 'U': step = {0, -1}; return true;
    case 'D': step = {0, 1}; return true;
    case 'L': step = {-1, 0}; return true;
    case 'R': step = {1, 0}; return true;
    case 'E': step = {1, -1}; return true;
    case 'F': step = {1, 1}; return true;
    case 'G': step = {-1, 1}; return true;
    case 'H': step = {-1, -1}; return true;
    default: return false;
  }
}

[[noreturn]] void illegal() { fail(message::illegalFunctionCall); }

// Reads the command string from left to right.
class MacroReader {
 public:
  explicit MacroReader(std::string_view text) : lexer_(text) {}

  // Skips blanks and tabs; true when something is left.
  bool more() { return lexer_.more(); }

  // The next command letter, in upper case. Called when more() is true.
  char command() {
    const int c = lexer_.peek();
    lexer_.take();
    return static_cast<char>(c);
  }

  // True when a number (a sign or a digit) comes next.
  bool numberFollows() {
    const int c = lexer_.peek();
    return isDigit(c) || c == '+' || c == '-';
  }

  struct Number {
    long value;
    bool signed_;  // written with + or -
  };

  // A required number: optional sign, then one digit or more within the
  // limit, with no blanks among them.
  Number number() {
    if (!numberFollows()) illegal();
    bool negative = false;
    bool hasSign = false;
    if (lexer_.here() == '+' || lexer_.here() == '-') {
      negative = lexer_.here() == '-';
      hasSign = true;
      lexer_.take();
    }
    long value = 0;
    int digits = 0;
    while (isDigit(lexer_.here())) {
      if (digits == maxDigitsAtEnd) illegal();
      value = value * 10 + (lexer_.here() - '0');
      ++digits;
      lexer_.take();
    }
    if (digits == 0) illegal();
    if (digits > (lexer_.atEnd() ? maxDigitsAtEnd : maxDigits)) illegal();
    return {negative ? -value : value, hasSign};
  }

  // A count that defaults to 1 when no number follows.
  long count() { return numberFollows() ? number().value : 1; }

  void expect(char c) {
    if (!lexer_.take(c)) illegal();
  }

 private:
  MacroLexer lexer_;
};

int pixelCoordinate(long value) {
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
    illegal();
  }
  return static_cast<int>(value);
}

long scaled(long component, int scale) {
  if (scale == 0) return component;
  return component * scale / scaleDivisor;  // truncates toward zero
}

// One move of the pen to `target`: a stroke unless B was given, the pen moved
// unless N was given; both prefixes end here.
void moveTo(Screen& screen, long targetX, long targetY) {
  DisplayState& state = screen.state();
  const PixelPoint target{pixelCoordinate(targetX), pixelCoordinate(targetY)};
  if (!state.pen.skipDraw) screen.strokeSegment(state.currentPoint, target);
  if (!state.pen.stayPut) state.currentPoint = target;
  state.pen.skipDraw = false;
  state.pen.stayPut = false;
}

void moveBy(Screen& screen, long dx, long dy) {
  const DisplayState& state = screen.state();
  moveTo(screen, state.currentPoint.x + scaled(dx, state.pen.scale),
         state.currentPoint.y + scaled(dy, state.pen.scale));
}

}  // namespace

void drawMacro(Screen& screen, std::string_view commands) {
  if (screen.state().mode != ScreenMode::graphicsPage) illegal();
  MacroReader reader(commands);
  DisplayState& state = screen.state();
  while (reader.more()) {
    const char command = reader.command();
    Step step{};
    if (unitStep(command, step)) {
      const long n = reader.count();
      moveBy(screen, step.dx * n, step.dy * n);
      continue;
    }
    switch (command) {
      case 'M': {
        const MacroReader::Number x = reader.number();
        reader.expect(',');
        const MacroReader::Number y = reader.number();
        if (x.signed_) {
          moveBy(screen, x.value, y.value);
        } else {
          moveTo(screen, x.value, y.value);  // absolute points are never scaled
        }
        break;
      }
      case 'B': state.pen.skipDraw = true; break;
      case 'N': state.pen.stayPut = true; break;
      case 'C': {
        const long colour = reader.number().value;
        if (colour < 0) illegal();
        state.drawColour = static_cast<int>(colour > maxColour ? maxColour : colour);
        break;
      }
      case 'S': {
        const long scale = reader.number().value;
        if (scale < minScale || scale > maxScale) illegal();
        state.pen.scale = static_cast<int>(scale);
        break;
      }
      default:
        // Includes the turns (A, TA), the fill (P) and substrings (X), which
        // this pen does not offer.
        illegal();
    }
  }
}

void Console::drawMacro(std::string_view commands) { console::drawMacro(screen_, commands); }

}  // namespace console
