// SPDX-License-Identifier: MIT
// The start-up check of the companion program: the CREDIT.EXE beside the
// game must be the one this build made. The desktop build checks it with
// OpenSSL's SHA-256; the game is handed the check and knows nothing of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"

namespace periwoxs {

// SHA-256 of `bytes`, 64 lower-case hex digits; empty if it cannot be computed.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

// A companion is far smaller than this; a file that runs on past it (a link
// to /dev/zero) is not read further and fails the check.
inline constexpr std::size_t companionReadLimit = 64u << 20;

// Why the companion `name` fails the check, or nothing when it passes. The
// file is digested as it is read, never held whole. A companion that cannot
// be opened passes: the hand-off reports it when it is needed.
std::optional<std::string> companionProblem(host::Files& files, std::string_view name, std::string_view expectedDigest);

// The same check of the very file about to be started in the game's place,
// read by `read`: this one fails a file that cannot be read through.
std::optional<std::string> startedCompanionProblem(const host::ProgramReader& read, std::string_view expectedDigest);

}  // namespace periwoxs
