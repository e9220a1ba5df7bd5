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
    case EPERM:
      return FileStatus::accessDenied;
    case EMFILE:
    case ENFILE:
      return FileStatus::tooManyFiles;
    default:
      return FileStatus::notFound;
  }
}

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

FileContents readLocalFile(std::string_view name) {
  FileContents contents;
  if (!isPlainName(name)) return contents;
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    contents.status = statusOf(errno);
    return contents;
  }
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      contents.bytes.insert(contents.bytes.end(), buffer, buffer + got);
      continue;
    }
    if (got == 0) break;
    if (errno == EINTR) continue;
    // A directory or a device that cannot be read counts as not found.
    contents.status = statusOf(errno == EISDIR ? ENOENT : errno);
    contents.bytes.clear();
    ::close(fd);
    return contents;
  }
  ::close(fd);
  contents.status = FileStatus::ok;
  return contents;
}

}  // namespace host
