// PrintScreen: the shown picture as an indexed PNG in the current directory,
// under a name that no earlier screenshot has.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "host/host.h"

namespace host::sdl {

// The name of the n-th screenshot (n from 1): "screenshot-0001.png".
std::string screenshotFileName(int number);

// Writes the picture under the first free screenshot name. On success sets
// `savedName`; on failure returns false and sets `error` to one line.
bool saveScreenshot(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette,
                    std::string& savedName, std::string& error);

}  // namespace host::sdl
