// The speed setting held in a SPEED file.
#pragma once

#include <cstdint>
#include <span>

namespace console {

// The speed setting held in the bytes of a SPEED file; fails with
// "Input past end of file" when the file holds no field.
float speedFromFile(std::span<const std::uint8_t> bytes);

}  // namespace console
