// SPDX-License-Identifier: MIT
#include "host/common/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/quoted.h"

namespace host {
namespace {

std::string failure(const std::string& path, int error) { return printablePath(path) + ": " + std::strerror(error); }

}  // namespace

WholeFile::~WholeFile() { discard(); }

bool WholeFile::open(const std::string& path, std::string& error) {
  // Comes before the names change, as `temporary_` still names the uncommitted file of an earlier
  // `open`.
  discard();
  path_ = path;
  writeError_ = 0;
  // In the same folder as the final name, so the rename stays within one file system and replaces
  // the old file in one step.
  temporary_ = path + ".part";
  // A stale temporary file of an earlier run that was cut short goes first;
  // O_EXCL then makes sure the file written is a new one of this run's own.
  int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(temporary_.c_str());
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) {
    error = failure(path, errno);
    // Nothing was created, so `discard` must find no name to remove.
    temporary_.clear();
    return false;
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    error = failure(path, errno);
    ::close(fd);
    discard();
    return false;
  }
  return true;
}

bool WholeFile::write(std::string_view bytes) {
  if (file_ == nullptr) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
  // Kept for `commit`, since errno may have changed by then.
  if (writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  return false;
}

bool WholeFile::commit(std::string& error) {
  if (file_ == nullptr) {
    error = printablePath(path_) + ": not open";
    return false;
  }
  errno = 0;
  // The stream's error flag stays set, so a failed write made directly through `stream()` is found
  // here too.
  const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  int cause = writeError_ != 0 ? writeError_ : errno;
  // Closing can fail as well, so it is checked before the rename puts the file under its final
  // name.
  const bool closed = std::fclose(file_) == 0;
  if (cause == 0) cause = errno;
  file_ = nullptr;
  if (!flushed || !closed) {
    error = failure(path_, cause != 0 ? cause : EIO);
    discard();
    return false;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = failure(path_, errno);
    discard();
    return false;
  }
  // The temporary name no longer exists; clearing it keeps the destructor from unlinking whatever
  // may bear that name later.
  temporary_.clear();
  return true;
}

void WholeFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace host
