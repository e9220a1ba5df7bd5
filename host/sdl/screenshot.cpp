// SPDX-License-Identifier: MIT
#include "host/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/common/png_writer.h"

namespace host::sdl {

namespace {

// Turns an indexed page into a 4:3 picture and saves both as PNG files sharing one number. Saving
// counts up from 1, claims the two names by creating them empty, and only then scales and writes.
// A number counts as free only if both names are, and a failure removes what was claimed.
constexpr int maxScreenshots = 9999;
constexpr int columnScale = viewedWidth / Frame::width;  // 2
constexpr int rowScale = 3;                              // 350 * 3 = 1050 rows, averaged down to 960

// Claims `name` (creates it empty) unless it exists. -1: exists; 0: claimed;
// 1: failed, with `error` set.
int claim(const std::string& name, std::string& error) {
  // O_EXCL makes the check and the creation one step, so two processes cannot both claim a name.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    ::close(fd);
    return 0;
  }
  if (errno == EEXIST) return -1;
  error = "cannot write the screenshot " + name + ": " + std::strerror(errno);
  return 1;
}

}  // namespace

std::string screenshotFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "screenshot-%04d.png", number);
  return name;
}

std::string pageFileName(int number) {
  char name[40];
  std::snprintf(name, sizeof name, "screenshot-%04d-page.png", number);
  return name;
}

std::vector<Rgb> viewedPicture(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette) {
  std::vector<Rgb> picture(static_cast<std::size_t>(viewedWidth) * viewedHeight);
  // A page of the wrong size gives a full-sized picture with no page pixels in it, so the loops
  // below never index past the page.
  if (indices.size() != static_cast<std::size_t>(Frame::width) * Frame::height) return picture;
  constexpr int tallRows = Frame::height * rowScale;
  for (int row = 0; row < viewedHeight; ++row) {
    // Output row `row` covers tall rows [row * 1050 / 960, (row + 1) * 1050 / 960),
    // counted in 960ths of a tall row so the weights are whole.
    const int from = row * tallRows;  // in 960ths
    const int to = (row + 1) * tallRows;
    for (int column = 0; column < Frame::width; ++column) {
      int r = 0;
      int g = 0;
      int b = 0;
      // Row 2 spans 2100 to 3150: tall row 2 (1920 to 2880) weighs 780 and tall row 3 (2880 to
      // 3840) weighs 270, which blends page rows 0 and 1.
      for (int tall = from / viewedHeight; tall * viewedHeight < to; ++tall) {
        const int weight = std::min(to, (tall + 1) * viewedHeight) - std::max(from, tall * viewedHeight);
        // The mask keeps the index within the 16 palette entries.
        const Rgb colour = palette[indices[static_cast<std::size_t>(tall / rowScale) * Frame::width + column] & 0x0F];
        r += colour.r * weight;
        g += colour.g * weight;
        b += colour.b * weight;
      }
      // The weights of a row add up to tallRows, so dividing by it gives the mean; adding half of
      // it first rounds to nearest.
      const auto mean = [](int sum) { return static_cast<std::uint8_t>((sum + tallRows / 2) / tallRows); };
      const Rgb averaged{mean(r), mean(g), mean(b)};
      for (int copy = 0; copy < columnScale; ++copy) {
        picture[static_cast<std::size_t>(row) * viewedWidth + column * columnScale + copy] = averaged;
      }
    }
  }
  return picture;
}

bool saveScreenshot(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette, std::string& savedName,
                    std::string& error) {
  for (int number = 1; number <= maxScreenshots; ++number) {
    const std::string name = screenshotFileName(number);
    const std::string page = pageFileName(number);
    // Claim both names first, so an earlier file is never replaced.
    const int viewedClaim = claim(name, error);
    if (viewedClaim > 0) return false;
    if (viewedClaim < 0) continue;
    const int pageClaim = claim(page, error);
    // The page name is taken or failed, so the viewed name is given back; otherwise an empty file
    // would stay under that number.
    if (pageClaim != 0) {
      ::unlink(name.c_str());
      if (pageClaim > 0) return false;
      continue;
    }
    const std::vector<Rgb> viewed = viewedPicture(indices, palette);
    if (!writeRgbPng(name, viewedWidth, viewedHeight, viewed, error) ||
        !writeIndexedPng(page, Frame::width, Frame::height, indices, palette, error)) {
      ::unlink(name.c_str());
      ::unlink(page.c_str());
      return false;
    }
    savedName = name;
    return true;
  }
  error = "cannot write a screenshot: screenshot-0001.png to screenshot-9999.png all exist";
  return false;
}

}  // namespace host::sdl
