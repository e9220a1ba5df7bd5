// SPDX-License-Identifier: MIT
// When the script's next event comes due: from the start, after the previous
// event, or after the next entry into a step.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/virtual_time/script_schedule.h"

namespace {

using host::ScriptEvent;
using host::ScriptSchedule;
using host::ScriptTime;
using host::ScriptTimeKind;

// Builds an event from a time in milliseconds, stored as microseconds: 5 becomes 5'000. Only the
// time is filled in, because the schedule tests tell events apart by their address. The step
// matters for afterStep alone and stays empty otherwise.
ScriptEvent eventAt(ScriptTimeKind kind, std::uint64_t ms, std::string step = {}) {
  ScriptEvent event;
  event.time = ScriptTime{kind, ms * 1000, std::move(step)};
  return event;
}

// Takes the microseconds as they are, since eventAt's factor of 1000 would wrap UINT64_MAX before
// the schedule saw it.
ScriptEvent eventAtUs(ScriptTimeKind kind, std::uint64_t us) {
  ScriptEvent event;
  event.time = ScriptTime{kind, us, {}};
  return event;
}

TEST(ScriptSchedule, TheSecondEventComesDueByItsTimingRule) {
  struct Case {
    const char* what;
    ScriptEvent second;
    std::uint64_t firstFiredAt_us;  // the first event is absolute, taken at this time
    const char* stepEntered;        // entered after the first event, at enteredAt_us; null: none
    std::uint64_t enteredAt_us;
    std::optional<std::uint64_t> due_us;
  };
  // The first event is due at 10'000 but taken at 90'000, so a rule that counts from the wrong one
  // shows: 5 ms after the previous event is 95'000, not 15'000. In the last row 90'000 +
  // UINT64_MAX would wrap to 89'999.
  const std::vector<Case> cases = {
      {"absolute ignores the previous event", eventAt(ScriptTimeKind::absolute, 50), 90'000, nullptr, 0, 50'000},
      {"after the time the previous one was taken", eventAt(ScriptTimeKind::afterPrevious, 5), 90'000, nullptr, 0,
       95'000},
      {"after a step: unknown before the entry", eventAt(ScriptTimeKind::afterStep, 5, "roll"), 90'000, nullptr, 0,
       std::nullopt},
      {"after a step: from its entry", eventAt(ScriptTimeKind::afterStep, 5, "roll"), 90'000, "roll", 120'000, 125'000},
      {"after a step: another step does not count", eventAt(ScriptTimeKind::afterStep, 5, "roll"), 90'000, "move",
       120'000, std::nullopt},
      {"after a step: an entry means nothing to other kinds", eventAt(ScriptTimeKind::afterPrevious, 5), 90'000, "roll",
       120'000, 95'000},
      {"saturates instead of wrapping", eventAtUs(ScriptTimeKind::afterPrevious, UINT64_MAX), 90'000, nullptr, 0,
       UINT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The schedule hands out pointers into this vector, so it has to outlive the schedule.
    const std::vector<ScriptEvent> events = {eventAt(ScriptTimeKind::absolute, 10), c.second};
    ScriptSchedule schedule(events);
    EXPECT_EQ(schedule.due_us(), std::optional<std::uint64_t>(10'000));
    // One microsecond early gives nothing and leaves the event in place for the next call.
    EXPECT_EQ(schedule.takeDue(9'999), nullptr);
    EXPECT_EQ(schedule.takeDue(c.firstFiredAt_us), &events[0]);
    if (c.stepEntered != nullptr) schedule.enterStep(c.stepEntered, c.enteredAt_us);
    EXPECT_EQ(schedule.due_us(), c.due_us);
    // Used up means that no event has a due time now; an event waiting for its step may still be
    // left.
    EXPECT_EQ(schedule.usedUp(), !c.due_us.has_value());
  }
}

TEST(ScriptSchedule, AnEventWaitingForAStepLeavesTheScriptUsedUpUntilTheStepComes) {
  const std::vector<ScriptEvent> events = {eventAt(ScriptTimeKind::afterStep, 0, "roll")};
  ScriptSchedule schedule(events);
  EXPECT_TRUE(schedule.usedUp());
  EXPECT_EQ(schedule.next(), &events[0]);  // the one that never came due, for the message
  // With an offset of 0 the event is due at the entry itself, at 7. The second entry is refused
  // and does not move that to 9, as takeDue(7) shows.
  EXPECT_TRUE(schedule.enterStep("roll", 7));
  EXPECT_FALSE(schedule.enterStep("roll", 9));  // already timed
  EXPECT_EQ(schedule.takeDue(7), &events[0]);
  EXPECT_TRUE(schedule.usedUp());
  EXPECT_EQ(schedule.next(), nullptr);
  EXPECT_EQ(schedule.takeDue(UINT64_MAX), nullptr);
}

TEST(ScriptSchedule, AResumedRunKeepsItsPlaceAndTheTimeItWasGiven) {
  const std::vector<ScriptEvent> events = {eventAt(ScriptTimeKind::absolute, 1),
                                           eventAt(ScriptTimeKind::afterStep, 5, "roll"),
                                           eventAt(ScriptTimeKind::afterPrevious, 3)};
  ScriptSchedule timed(events);
  // The arguments are the next event's index, the time the previous one was taken and the due time
  // already known. The 8'000 is kept as given, though this schedule never saw "roll" entered.
  timed.resume(1, 4'000, 8'000);
  EXPECT_EQ(timed.nextIndex(), 1U);
  EXPECT_EQ(timed.due_us(), std::optional<std::uint64_t>(8'000));
  ScriptSchedule untimed(events);
  // Without a given due time it is worked out from the previous event: 4'000 + 3'000.
  untimed.resume(2, 4'000, std::nullopt);
  EXPECT_EQ(untimed.due_us(), std::optional<std::uint64_t>(7'000));
  ScriptSchedule past(events);
  // An index beyond the end is held to the event count, 3, and the due time given with it is
  // dropped.
  past.resume(9, 4'000, 8'000);
  EXPECT_EQ(past.nextIndex(), 3U);
  EXPECT_EQ(past.due_us(), std::nullopt);
}

}  // namespace
