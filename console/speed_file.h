// SPDX-License-Identifier: MIT
// The speed setting held in a SPEED file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

// How much of a SPEED file is read. The setting is one short field at its
// start; a file that runs on (a link to /dev/zero, a huge file) is read no
// further than this, and what follows is as if the file ended there.
inline constexpr std::size_t speedFileReadLimit = 64 * 1024;

// The speed setting held in the bytes of a SPEED file; fails with
// "Input past end of file" when the file holds no field.
float speedFromFile(std::span<const std::uint8_t> bytes);

}  // namespace console
