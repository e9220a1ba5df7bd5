// SPDX-License-Identifier: MIT
// The run's record role: what the headless host keeps of a run besides its
// picture and sound (the trace, text snapshots) and what its script keys on.
// The other hosts keep nothing: their calls do nothing.
//
// Threading: called from the program's thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace host {

class RunRecord {
 public:
  // The program enters the step named `step`; `detail` is the tab-separated
  // state that goes with it in the trace. Not only a record: a script event
  // timed from the entry into a step comes due from here, so where this is
  // called decides a replay's timing.
  virtual void enterStep(std::string_view step, std::string_view detail) = 0;

  // One line of the trace that is no step: `kind` is exec, fatal or end.
  // Schedules nothing.
  virtual void recordEvent(std::string_view kind, std::string_view detail) = 0;

  // The character page as it is shown: 80 * 25 cells, row by row, each
  // (code << 8) | attribute; empty while the graphics page is shown. Given
  // before each present, for text snapshots only.
  virtual void recordTextCells(std::span<const std::uint16_t> cells) = 0;

 protected:
  ~RunRecord() = default;
};

}  // namespace host
