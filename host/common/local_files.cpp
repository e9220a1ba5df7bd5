// SPDX-License-Identifier: MIT
#include "host/common/local_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace host {
namespace {

FileStatus statusOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return FileStatus::accessDenied;
    case EMFILE:
    case ENFILE: return FileStatus::tooManyFiles;
    default: return FileStatus::notFound;
  }
}

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Reads `fd` piece by piece: on from where it stands, or `fromStart` (by
// position, leaving its offset alone).
FileStatus readPieces(int fd, const FilePieces& take, bool fromStart) {
  std::uint8_t buffer[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t got = fromStart ? ::pread(fd, buffer, sizeof buffer, at) : ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      at += got;
      if (!take(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)))) break;
      continue;
    }
    if (got == 0) break;
    if (errno == EINTR) continue;
    // A directory or a device that cannot be read counts as not found.
    return statusOf(errno == EISDIR ? ENOENT : errno);
  }
  return FileStatus::ok;
}

}  // namespace

FileStatus readLocalFile(std::string_view name, const FilePieces& take) {
  if (!isPlainName(name)) return FileStatus::notFound;
  const std::string path(name);
  // Without waiting: a FIFO with no writer does not hold the program up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return statusOf(errno);
  const FileStatus status = readPieces(fd, take, false);
  ::close(fd);
  return status;
}

FileStatus readOpenFile(int fd, const FilePieces& take) { return readPieces(fd, take, true); }

}  // namespace host
