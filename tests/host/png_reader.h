// SPDX-License-Identifier: MIT
// Reads an indexed PNG back for the tests: pixel values and palette, the
// palette as the host's colours.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.h"
#include "support/png_compare.h"

namespace test_png {

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;
  std::array<host::Rgb, 16> palette{};
};

inline IndexedPicture read(const std::string& path) {
  testing_support::IndexedPicture stored;
  std::string error;
  if (!testing_support::readPicturePng(path, stored, error)) throw std::runtime_error(error);
  IndexedPicture picture;
  picture.width = stored.width;
  picture.height = stored.height;
  picture.indices = std::move(stored.indices);
  for (std::size_t i = 0; i < stored.palette.size() && i < picture.palette.size(); ++i) {
    picture.palette[i] = host::Rgb{stored.palette[i][0], stored.palette[i][1], stored.palette[i][2]};
  }
  return picture;
}

}  // namespace test_png
