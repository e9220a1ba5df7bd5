// SPDX-License-Identifier: MIT
// When a script's events come due, in virtual time. The headless host and
// the web host's scripted runs share this rule, so one script gives the
// same run on both; each host does what an event says itself.
//   - absolute: `ms` after the start of the run;
//   - afterPrevious: `ms` after the time the previous event came due at;
//   - afterStep: unknown until the program next enters the step, then `ms`
//     after that entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/virtual_time/script.h"

namespace host {

class ScriptSchedule {
 public:
  // The events stay the caller's and must outlive the schedule.
  explicit ScriptSchedule(const std::vector<ScriptEvent>& events);

  // Carries on a run another program began: `nextEvent` events already
  // fired, the last at `previous_us`; `due_us` is the time the next one was
  // given, when it had one (an afterStep event whose step was entered).
  void resume(std::size_t nextEvent, std::uint64_t previous_us, std::optional<std::uint64_t> due_us);

  // The next event when it has a time yet, and when that is.
  std::optional<std::uint64_t> due_us() const { return due_us_; }
  // The next event, due or not; none when the script has fired all.
  const ScriptEvent* next() const;
  std::size_t nextIndex() const { return next_; }
  std::uint64_t previous_us() const { return previous_us_; }

  // The next event if it is due at `now_us`, which becomes the previous
  // event's time; none otherwise.
  const ScriptEvent* takeDue(std::uint64_t now_us);

  // The program enters `step` at `now_us`: a next event waiting for it gets
  // its time. Returns whether one did.
  bool enterStep(std::string_view step, std::uint64_t now_us);

  // Nothing more will come unless a step is entered: all events fired, or
  // the next waits for a step. (A program that only waits for input would
  // otherwise never end.)
  bool usedUp() const;

 private:
  void scheduleNext();

  const std::vector<ScriptEvent>* events_;
  std::size_t next_ = 0;
  std::uint64_t previous_us_ = 0;
  std::optional<std::uint64_t> due_us_;
};

}  // namespace host
