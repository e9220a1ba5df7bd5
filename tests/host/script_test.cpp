// SPDX-License-Identifier: MIT
#include "host/virtual_time/script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::ScriptAction;
using host::ScriptTimeKind;

// One script holds each kind of time and action, with the looseness a hand-written file may have:
// comments, an empty line, a CR before the line end, a tab and outer blanks. The size is asserted
// first because the checks below index the events directly.
TEST(Script, ReadsEveryKindOfLine) {
  const std::string text =
      "# a comment line\n"
      "\n"
      "100 key Esc\n"
      "+50 key Shift+F1   # trailing comment\r\n"
      "@rollPlayer1Die+400 key Space\n"
      "@newGame snapshot board-1.start\n"
      "  2000\ttext Hello World  \n"
      "+0 mouse 3\n"
      "+10 close\n";
  const host::ParsedScript script = host::parseScript(text, "s.txt");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.events.size(), 7u);

  const auto& esc = script.events[0];
  EXPECT_EQ(esc.line, 3);
  EXPECT_EQ(esc.time, (host::ScriptTime{ScriptTimeKind::absolute, 100'000, ""}));
  EXPECT_EQ(esc.action, ScriptAction::key);
  // A key is its character code followed by its scan code: Esc is 27 and 1, while Shift+F1 types
  // no character and has 0 and 84.
  EXPECT_EQ(esc.keys, (std::vector<host::BiosKey>{{27, 1}}));

  // The parser keeps the offset and its kind and does not add it up to 150 ms; the real time
  // depends on when the previous event is taken.
  EXPECT_EQ(script.events[1].time, (host::ScriptTime{ScriptTimeKind::afterPrevious, 50'000, ""}));
  EXPECT_EQ(script.events[1].keys, (std::vector<host::BiosKey>{{0, 84}}));
  EXPECT_EQ(script.events[2].time, (host::ScriptTime{ScriptTimeKind::afterStep, 400'000, "rollPlayer1Die"}));
  // A step without an offset means the moment of its entry.
  EXPECT_EQ(script.events[3].time, (host::ScriptTime{ScriptTimeKind::afterStep, 0, "newGame"}));
  EXPECT_EQ(script.events[3].action, ScriptAction::snapshot);
  EXPECT_EQ(script.events[3].name, "board-1.start");

  const auto& typed = script.events[4];
  EXPECT_EQ(typed.line, 7);
  EXPECT_EQ(typed.action, ScriptAction::text);
  ASSERT_EQ(typed.keys.size(), 11u);  // the inner blank is typed, the outer ones are not
  EXPECT_EQ(typed.keys[0], (host::BiosKey{'H', 0x23}));
  EXPECT_EQ(typed.keys[5], (host::BiosKey{' ', 0x39}));

  EXPECT_EQ(script.events[5].action, ScriptAction::mouse);
  EXPECT_EQ(script.events[5].buttons, 3);
  EXPECT_EQ(script.events[6].action, ScriptAction::close);
  EXPECT_EQ(script.events[6].line, 9);
}

TEST(Script, BadLinesNameTheFileTheLineAndTheFault) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Order is checked on summed times, so 500 followed by +100 makes 600 and a later 550 is
  // refused. Fractions are decimal parts of a millisecond: 500.2 is 500'200 us and comes before
  // 500.25, which is 500'250 us. At most three digits may follow the point, with at least one on
  // either side of it.
  const Case cases[] = {
      {"100 key Esc\nabc key Esc\n", "s.txt:2: bad time 'abc'"},
      {"-5 key Esc\n", "s.txt:1: bad time '-5'"},
      {"+ key Esc\n", "s.txt:1: bad time '+'"},
      {"@ key Esc\n", "s.txt:1: bad time '@'"},
      {"@step+x key Esc\n", "s.txt:1: bad time '@step+x'"},
      {"99999999999999999999 close\n", "s.txt:1: bad time"},
      {"\n\n100\n", "s.txt:3: an event is missing after the time"},
      {"100 press Esc\n", "s.txt:1: unknown event 'press'"},
      {"100 key\n", "s.txt:1: key needs a key name"},
      {"100 key Escape\n", "s.txt:1: unknown key 'Escape'"},
      {"100 key Ctrl+Alt+X\n", "s.txt:1: unknown key 'Ctrl+Alt+X'"},
      {"100 text\n", "s.txt:1: text needs the characters to type"},
      {"100 text caf\xc3\xa9\n", "s.txt:1: text holds a character that no key types"},
      {"100 mouse 8\n", "s.txt:1: mouse needs a button mask 0 to 7, not '8'"},
      {"100 mouse\n", "s.txt:1: mouse needs a button mask"},
      {"100 snapshot ../up\n", "s.txt:1: snapshot needs a file name"},
      {"100 snapshot\n", "s.txt:1: snapshot needs a file name"},
      {"100 close now\n", "s.txt:1: close takes nothing after it"},
      {"500 key a\n+100 key b\n550 key c\n", "s.txt:3: time 550 comes before the previous event's time 600"},
      {"500.25 key a\n500.2 key b\n", "s.txt:2: time 500.2 comes before the previous event's time 500.25"},
      {"1.2345 key a\n", "s.txt:1: bad time '1.2345'"},
      {"1. key a\n", "s.txt:1: bad time '1.'"},
      {".5 key a\n", "s.txt:1: bad time '.5'"},
      {"+1.x key a\n", "s.txt:1: bad time '+1.x'"},
      {"1 key 1g/00\n", "s.txt:1: unknown key '1g/00'"},
      {"1 key 82/0\n", "s.txt:1: unknown key '82/0'"},
  };
  for (const Case& c : cases) {
    const host::ParsedScript script = host::parseScript(c.text, "s.txt");
    // Only the beginning is compared, so a row may leave out the tail of a message. A missing
    // error still fails, as an empty string matches no row.
    EXPECT_EQ(script.error.substr(0, c.error.size()), c.error) << c.text;
    EXPECT_TRUE(script.events.empty()) << c.text;
  }
}

TEST(Script, TimesTakeMicrosecondsAndKeysTheirCodes) {
  // What a recording writes: times to the microsecond, keys without a name
  // by their codes.
  const host::ParsedScript script =
      host::parseScript("1500.25 key 82/00\n+0.001 key 1c/0D\n@rollPlayer1Die+27.5 key a\n", "s.txt");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.events.size(), 3u);
  // Milliseconds with a fraction become whole microseconds: 1500.25 is 1'500'250, and +0.001 is
  // the smallest step, 1.
  EXPECT_EQ(script.events[0].time.us, 1'500'250u);
  // The code form is character code, slash, scan code, each as two hex digits in either case.
  EXPECT_EQ(script.events[0].keys, (std::vector<host::BiosKey>{{0x82, 0}}));
  EXPECT_EQ(script.events[1].time, (host::ScriptTime{ScriptTimeKind::afterPrevious, 1, ""}));
  EXPECT_EQ(script.events[1].keys, (std::vector<host::BiosKey>{{0x1C, 0x0D}}));
  EXPECT_EQ(script.events[2].time, (host::ScriptTime{ScriptTimeKind::afterStep, 27'500, "rollPlayer1Die"}));
  // What formatScriptTime writes must be read back to the same microsecond. 7 us is the case that
  // needs its zeros after the point: 0.007, not 0.7.
  for (const std::uint64_t time_us : {0ull, 7ull, 1'500'250ull, 1'500'000ull, 999'999'999'999'999ull}) {
    const host::ParsedScript again = host::parseScript(host::formatScriptTime(time_us) + " close\n", "s.txt");
    ASSERT_EQ(again.events.size(), 1u) << time_us;
    EXPECT_EQ(again.events[0].time.us, time_us);
  }
  // Zeros at the end of the fraction are dropped, and the point goes with them when nothing is
  // left.
  EXPECT_EQ(host::formatScriptTime(1'500'250), "1500.25");
  EXPECT_EQ(host::formatScriptTime(1'500'000), "1500");
}

// The order check starts anew after a step event: 10 is accepted although 5000 stands two lines
// above it, where without the step between them it would be refused.
TEST(Script, AnAbsoluteTimeAfterAStepTimeIsNotCheckedAgainstIt) {
  // The step's time is only known while the program runs.
  const host::ParsedScript script = host::parseScript("5000 key a\n@newGame+1 key b\n10 key c\n", "s.txt");
  EXPECT_EQ(script.error, "");
  EXPECT_EQ(script.events.size(), 3u);
}

}  // namespace
