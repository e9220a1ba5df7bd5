// SPDX-License-Identifier: MIT
// Where a headless run stands when it hands over to another program, so that
// the program started in its place continues the same timeline: the virtual
// time, the script's next event, the keys still waiting and the buttons held.
// It travels as the value of one hidden command-line option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/virtual_time/virtual_run.h"

namespace host {

// "NOW,NEXT,PREVIOUS,DUE,KEYS,BUTTONS": DUE is "-" while unknown, KEYS the
// waiting keys as four hex digits (character code, scan code) joined by '.',
// or "-" for none.
std::string encodeResumeState(const ResumeState& state);
std::optional<ResumeState> decodeResumeState(std::string_view text);

}  // namespace host
