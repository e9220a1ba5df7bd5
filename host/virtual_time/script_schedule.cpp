// SPDX-License-Identifier: MIT
#include "host/virtual_time/script_schedule.h"

#include <algorithm>
#include <limits>

namespace host {
namespace {

// Steps through a script's events in order, keeping a due time for the next one only. Each move to
// another event works that time out afresh; an event that waits for a step has none until
// enterStep supplies it. takeDue gives out at most one event a call, so events sharing a time need
// repeated calls.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

ScriptSchedule::ScriptSchedule(const std::vector<ScriptEvent>& events) : events_(&events) { scheduleNext(); }

void ScriptSchedule::resume(std::size_t nextEvent, std::uint64_t previous_us, std::optional<std::uint64_t> due_us) {
  next_ = std::min(nextEvent, events_->size());
  previous_us_ = previous_us;
  scheduleNext();
  // Must follow scheduleNext, which clears the time an already entered step had given.
  if (due_us && next_ < events_->size()) due_us_ = due_us;
}

const ScriptEvent* ScriptSchedule::next() const { return next_ < events_->size() ? &(*events_)[next_] : nullptr; }

const ScriptEvent* ScriptSchedule::takeDue(std::uint64_t now_us) {
  if (next_ >= events_->size() || !due_us_ || *due_us_ > now_us) return nullptr;
  const ScriptEvent* event = &(*events_)[next_];
  // Later "+N" times count from the moment of taking: due at 1000, taken at 1005, "+10" µs comes
  // due at 1015.
  previous_us_ = now_us;
  ++next_;
  scheduleNext();
  return event;
}

bool ScriptSchedule::enterStep(std::string_view step, std::uint64_t now_us) {
  // A time once given stands: entering the step again does not restart the delay.
  if (next_ >= events_->size() || due_us_) return false;
  const ScriptTime& time = (*events_)[next_].time;
  if (time.kind != ScriptTimeKind::afterStep || time.step != step) return false;
  due_us_ = saturatingAdd(now_us, time.us);
  return true;
}

bool ScriptSchedule::usedUp() const {
  if (next_ >= events_->size()) return true;
  return !due_us_ && (*events_)[next_].time.kind == ScriptTimeKind::afterStep;
}

void ScriptSchedule::scheduleNext() {
  due_us_.reset();
  if (next_ >= events_->size()) return;
  const ScriptTime& time = (*events_)[next_].time;
  switch (time.kind) {
    case ScriptTimeKind::absolute: due_us_ = time.us; break;
    case ScriptTimeKind::afterPrevious: due_us_ = saturatingAdd(previous_us_, time.us); break;
    case ScriptTimeKind::afterStep: break;  // known at the next entry into the step
  }
}

}  // namespace host
