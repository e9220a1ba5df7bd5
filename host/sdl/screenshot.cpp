#include "host/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/common/png_writer.h"

namespace host::sdl {

namespace {

constexpr int maxScreenshots = 9999;

}  // namespace

std::string screenshotFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "screenshot-%04d.png", number);
  return name;
}

bool saveScreenshot(std::span<const std::uint8_t> indices, const std::array<Rgb, 16>& palette,
                    std::string& savedName, std::string& error) {
  for (int number = 1; number <= maxScreenshots; ++number) {
    const std::string name = screenshotFileName(number);
    // Claim the name first, so an earlier file is never replaced.
    const int claimed = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (claimed < 0) {
      if (errno == EEXIST) continue;
      error = "cannot write the screenshot " + name + ": " + std::strerror(errno);
      return false;
    }
    ::close(claimed);
    if (!writeIndexedPng(name, Frame::width, Frame::height, indices, palette, error)) {
      ::unlink(name.c_str());
      return false;
    }
    savedName = name;
    return true;
  }
  error = "cannot write a screenshot: screenshot-0001.png to screenshot-9999.png all exist";
  return false;
}

}  // namespace host::sdl
