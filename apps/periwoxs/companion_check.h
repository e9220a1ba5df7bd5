// The start-up check of the companion program: the CREDIT.EXE beside the
// game must be the one this build made. The desktop build checks it with
// OpenSSL's SHA-256; the game is handed the check and knows nothing of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"

namespace periwoxs {

// SHA-256 of `bytes`, 64 lower-case hex digits; empty if it cannot be computed.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

// Why the companion fails the check, or nothing when it passes. A companion
// that cannot be read passes: the hand-off reports it when it is needed.
std::optional<std::string> companionProblem(const host::FileContents& file,
                                            std::string_view expectedDigest);

}  // namespace periwoxs
