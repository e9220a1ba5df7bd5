// SPDX-License-Identifier: MIT
// The start-up check of the companion program: the CREDIT.EXE beside the
// game must be the one this build made. What is compared is the digest of
// what the program runs (program_digest.h), so a companion stripped of its
// symbols and debug data, installed elsewhere or with other file times
// still passes, while another program or a damaged file does not. The game
// is handed the check and knows nothing of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "program_digest.h"

namespace periwoxs {

// Why the companion `name` fails the check, or nothing when it passes. The
// file is digested as it is read, never held whole, and read no further
// than its last loadable segment. A companion that cannot be opened passes:
// the hand-off reports it when it is needed.
std::optional<std::string> companionProblem(host::Files& files, std::string_view name, std::string_view expectedDigest);

// The same check of the very file about to be started in the game's place,
// read by `read`: this one fails a file that cannot be read through. Its
// message names no folder ("this folder").
std::optional<std::string> startedCompanionProblem(const host::ProgramReader& read, std::string_view expectedDigest);

}  // namespace periwoxs
