// SPDX-License-Identifier: MIT
#include "host/common/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/quoted.h"

namespace host {
namespace {

// Scripts are short texts: a few events a line each, rarely more than a few
// kilobytes. Anything past this is not a script.
constexpr std::size_t maxScriptBytes = scriptSizeLimit;

}  // namespace

// Opened without waiting, so a FIFO with no writer cannot hold the start up.
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
  const std::string named = printablePath(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = named + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = named + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = named + (S_ISDIR(status.st_mode) ? ": is a folder, not a script" : ": is not a regular file, not a script");
    ::close(fd);
    return false;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = named + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > maxScriptBytes) {
      error = named + ": over " + std::to_string(maxScriptBytes >> 20) + " MiB, too long for a script";
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

std::optional<LoadedScript> loadScriptFile(const std::string& path, std::string& error) {
  std::string text;
  if (!readScriptFile(path, text, error)) return std::nullopt;
  LoadedScript script = loadScript(text, path);
  if (!script.error.empty()) {
    error = script.error;
    return std::nullopt;
  }
  return script;
}

}  // namespace host
