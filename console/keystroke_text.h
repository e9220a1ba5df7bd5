// SPDX-License-Identifier: MIT
// The text the game reads for a keystroke of the keyboard buffer.
#pragma once

#include <optional>

#include "console/text.h"
#include "host/host.h"

namespace console {

// The keystroke text of a key from the keyboard buffer: one character, or
// code 0 and the scan code for the listed keys without a character code;
// nothing for a key that is skipped.
std::optional<Text> keystrokeText(host::BiosKey key);

}  // namespace console
