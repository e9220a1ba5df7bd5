// SPDX-License-Identifier: MIT
// The music macro language as the player hears it: the entries each text
// queues, its errors, the full queue and the two modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/errors.h"
#include "sound_test_support.h"
#include "support/service_error.h"

namespace {

using console::ToneEntry;
using sound_testing::gap;
using sound_testing::rest;
using sound_testing::SoundUnderTest;
using sound_testing::tone;

std::vector<ToneEntry> notesOf(const std::vector<int>& hz, std::uint16_t ticks, std::uint16_t gapTicks) {
  std::vector<ToneEntry> entries;
  for (const int f : hz) {
    entries.push_back(tone(ticks, f));
    entries.push_back(gap(gapTicks));
  }
  return entries;
}

struct TuneCase {
  std::string text;
  std::vector<ToneEntry> entries;
};

TEST(PlayMusic, QueuesTheEntriesOfEachCommand) {
  const std::vector<TuneCase> cases = {
      {"t200l10cl10dl6el10el10el10ep10",
       {tone(63, 1047), gap(9), tone(63, 1175), gap(9), tone(105, 1319), gap(15), tone(63, 1319), gap(9),
        tone(63, 1319), gap(9), tone(63, 1319), gap(9), rest(72)}},
      {"T240 L6 CDEF GFED C", notesOf({1047, 1175, 1319, 1397, 1568, 1397, 1319, 1175, 1047}, 85, 12)},
      {"C.", {tone(393, 1047), gap(55)}},  // the dotted quarter at tempo 120
      {"A-", {tone(262, 1661), gap(37)}},
      {"D-", {tone(262, 1109), gap(37)}},
      {"T+120C;D", notesOf({1047, 1175}, 262, 37)},
      {"C#;D+4;", notesOf({1109, 1245}, 262, 37)},
      {"mb\tt 1 2 0 l4 c 4 .", {tone(393, 1047), gap(55)}},
      {"N0P0N1N84", {rest(300), tone(262, 65), gap(37), tone(262, 7902), gap(37)}},
      {"O0<C O6>C", notesOf({65, 4186}, 262, 37)},
      {"MS C ML C MN C", {tone(225, 1047), gap(75), tone(300, 1047), tone(262, 1047), gap(37)}},
      {"T255 L64 C P4..", {tone(6, 1047), rest(246)}},  // a gap of 0 units is not queued
      {"L4C00004", notesOf({1047}, 262, 37)},           // a fifth digit as the last character
      {"C0 G64", {tone(262, 1047), gap(37), tone(15, 1568), gap(1)}},
  };
  for (const TuneCase& c : cases) {
    SCOPED_TRACE(c.text);
    SoundUnderTest s;
    s.sound.playMusic("MB" + c.text);
    EXPECT_EQ(s.host.awaits, 0) << "a background text returns at once";
    EXPECT_TRUE(s.log.played().empty()) << "nothing plays before the sound runs";
    s.runUntilQuiet();
    EXPECT_EQ(s.log.played(), c.entries);
    EXPECT_EQ(s.host.audioLockDepth, 0);
  }
}

// Every note of octaves 0, 4 and 6, written as a letter (with its sharp and
// its flat where it has them) and as a note number: each plays its pitch.
TEST(PlayMusic, EveryNotePlaysItsPitch) {
  struct Note {
    std::vector<std::string> spellings;
    int octave0Hz;
    int octave4Hz;
    int octave6Hz;
  };
  const std::vector<Note> notes = {
      {{"C"}, 65, 1047, 4186},
      {{"C#", "C+", "D-"}, 69, 1109, 4435},
      {{"D"}, 73, 1175, 4699},
      {{"D#", "D+", "E-"}, 78, 1245, 4978},
      {{"E"}, 82, 1319, 5274},
      {{"F"}, 87, 1397, 5588},
      {{"F#", "F+", "G-"}, 93, 1480, 5920},
      {{"G"}, 98, 1568, 6272},
      {{"G#", "G+", "A-"}, 104, 1661, 6645},
      {{"A"}, 110, 1760, 7040},
      {{"A#", "A+", "B-"}, 117, 1865, 7459},
      {{"B"}, 123, 1976, 7902},
  };
  const auto played = [](const std::string& text) {
    SoundUnderTest s;
    s.sound.playMusic("MB" + text);
    s.runUntilQuiet();
    return s.log.played();
  };
  for (std::size_t semitone = 0; semitone < notes.size(); ++semitone) {
    const Note& note = notes[semitone];
    for (const auto& [octave, hz] : {std::pair{0, note.octave0Hz}, {4, note.octave4Hz}, {6, note.octave6Hz}}) {
      const std::vector<ToneEntry> expected = notesOf({hz}, 262, 37);
      for (const std::string& spelling : note.spellings) {
        // Appended, not "O" + ...: g++ 12 warns falsely (-Wrestrict) on that sum.
        std::string text = "O";
        text += std::to_string(octave);
        text += spelling;
        EXPECT_EQ(played(text), expected) << text;
      }
      const std::string number = "N" + std::to_string(octave * 12 + static_cast<int>(semitone) + 1);
      EXPECT_EQ(played(number), expected) << number;
    }
  }
}

TEST(PlayMusic, TheFirstTitleTuneLastsFiveHundredFiftyTwoTicks) {
  SoundUnderTest s;
  s.sound.playMusic("MB");
  s.sound.advance(1000);  // the clock runs while the player is idle
  s.sound.playMusic("t200l10cl10dl6el10el10el10ep10");
  s.runUntilQuiet();
  ASSERT_EQ(s.log.events.size(), 14u);
  // Tick 12 fell on sample 989, so the first tick after the call is 13.
  EXPECT_EQ(s.log.events.front().tick, 13u);
  EXPECT_EQ(s.log.events.back().kind, sound_testing::PlayerEvent::Kind::idle);
  EXPECT_EQ(s.log.events.back().tick, 13u + 552u);
}

TEST(PlayMusic, InvalidTextsAreIllegalFunctionCalls) {
  for (const char* text : {"B#",  "E+", "C-", "F-",      "L0",      "L65", "T31",  "T256", "O7", "N85", "P65",
                           "C65", "X",  ",",  ";",       ".",       "C;;", "C4.;", "MX",   "M",  "T",   "LC",
                           "N",   "O",  "P",  "T12345C", "T00120 ", "T+",  "C#+D", "O-1",  "C\n"}) {
    SCOPED_TRACE(text);
    SoundUnderTest s;
    testing_support::expectIllegal([&] { s.sound.playMusic(text); });
    EXPECT_EQ(s.host.audioLockDepth, 0);
  }
}

TEST(PlayMusic, EntriesQueuedBeforeAnErrorStayQueued) {
  SoundUnderTest s;
  EXPECT_THROW(s.sound.playMusic("MB CD X"), console::ServiceError);
  s.sound.playMusic("E");
  s.runUntilQuiet();
  EXPECT_EQ(s.log.played(), notesOf({1047, 1175, 1319}, 262, 37));
}

// A failed text has started nothing itself: the notes it queued before its
// error play all the same, and the next foreground call waits for them and
// returns instead of waiting for a player that never starts.
TEST(PlayMusic, AfterAFailedTextWhatItQueuedPlaysAndTheNextWaitEnds) {
  struct Follow {
    const char* what;
    std::function<void(console::Sound&)> call;
    std::vector<ToneEntry> after;
  };
  const std::vector<Follow> follows = {
      {"playTone(440, 1)", [](console::Sound& sound) { sound.playTone(440, 1); }, {tone(33, 440)}},
      {"playMusic(\"T120\")", [](console::Sound& sound) { sound.playMusic("T120"); }, {}},
  };
  for (const Follow& follow : follows) {
    SCOPED_TRACE(follow.what);
    SoundUnderTest s;
    s.host.awaitLimit = 1'000'000;
    EXPECT_THROW(s.sound.playMusic("CC!"), console::ServiceError);
    EXPECT_NO_THROW(follow.call(s.sound)) << "the wait did not end";
    s.runUntilQuiet();
    std::vector<ToneEntry> expected = notesOf({1047, 1047}, 262, 37);
    expected.insert(expected.end(), follow.after.begin(), follow.after.end());
    EXPECT_EQ(s.log.played(), expected);
  }
}

TEST(PlayMusic, SettingsCarryOverFromOneTextToTheNext) {
  SoundUnderTest s;
  s.sound.playMusic("MB T200 L10 O3 MS");
  s.sound.playMusic("C");
  s.runUntilQuiet();
  // 48 units: staccato 36 + 12.
  EXPECT_EQ(s.log.played(), (std::vector<ToneEntry>{tone(54, 523), gap(18)}));
}

TEST(PlayMusic, ATextThatFillsTheQueueReturnsOnceItsLastGapIsQueued) {
  SoundUnderTest s;
  s.sound.playMusic("MB" + std::string(20, 'C'));
  EXPECT_GT(s.host.awaits, 0);
  // The first 19 notes filled the queue; room came when the player took the
  // first note, then its gap: the twentieth note's two entries went in.
  EXPECT_EQ(s.log.played(), notesOf({1047}, 262, 37));
  s.runUntilQuiet();
  EXPECT_EQ(s.log.played(), notesOf(std::vector<int>(20, 1047), 262, 37));
}

TEST(PlayMusic, ForegroundReturnsWhenTheQueueHasNearlyRunOutBackgroundAtOnce) {
  SoundUnderTest foreground;
  foreground.sound.playMusic("CDEF");
  EXPECT_GT(foreground.host.awaits, 0);
  // Back in the last tick of E's sounding part, with F's the one counted
  // entry waiting.
  std::vector<ToneEntry> untilE = notesOf({1047, 1175}, 262, 37);
  untilE.push_back(tone(262, 1319));
  EXPECT_EQ(foreground.log.played(), untilE);
  foreground.runUntilQuiet();
  EXPECT_EQ(foreground.log.played().size(), 8u);

  SoundUnderTest background;
  background.sound.playMusic("MBCDEF");
  EXPECT_EQ(background.host.awaits, 0);
  // MF queues nothing but waits like any foreground text.
  background.sound.playMusic("MF");
  EXPECT_EQ(background.log.played(), untilE);

  SoundUnderTest quiet;
  quiet.sound.playMusic("");
  EXPECT_EQ(quiet.host.awaits, 0) << "nothing playing: nothing to wait for";
}

}  // namespace
