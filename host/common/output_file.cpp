// SPDX-License-Identifier: MIT
#include "host/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/common/file_identity.h"
#include "host/common/quoted.h"

namespace host {
namespace {

std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// A name beside `target` that no other run uses at the same time.
std::string hiddenName(const std::string& target, const char* suffix) {
  std::string name(1, '.');
  name += std::filesystem::path(target).filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += suffix;
  return (std::filesystem::path(folderOf(target)) / name).string();
}

}  // namespace

OutputFile::~OutputFile() {
  std::string ignored;
  if (isOpen()) commit(ignored);
}

bool OutputFile::open(const std::string& path, Mode mode, std::string& error) {
  if (isOpen()) abandon();
  path_ = path;
  target_ = followLinks(path);
  const auto fail = [&](const std::string& why) {
    error = printablePath(path) + ": " + why;
    clear();
    return false;
  };
  if (mode == Mode::append) {
    kind_ = Kind::inPlace;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return fd_ >= 0 || fail(std::strerror(errno));
  }
  kind_ = Kind::made;
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ >= 0) return true;
  if (errno != EEXIST) return fail(std::strerror(errno));
  struct stat old {};
  if (::stat(target_.c_str(), &old) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(old.st_mode)) return fail("is a folder");
  if (!S_ISREG(old.st_mode)) {
    // A device or a pipe: there is nothing to keep, and nothing to replace.
    kind_ = Kind::inPlace;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0 || fail(std::strerror(errno));
  }
  kind_ = Kind::beside;
  const std::string folder = folderOf(target_);
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    temporary_ = hiddenName(target_, ".part");
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      temporary_.clear();
      return fail(std::string("its new copy cannot be made beside it to replace it whole (") + std::strerror(errno) +
                  ")");
    }
  }
  // The new file keeps the old one's permissions.
  (void)::fchmod(fd_, old.st_mode & 07777);
  return true;
}

std::FILE* OutputFile::lineStream() {
  if (stream_ != nullptr || fd_ < 0) return stream_;
  stream_ = ::fdopen(fd_, kind_ == Kind::inPlace ? "ab" : "wb");
  if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IOLBF, 1 << 14);
  return stream_;
}

bool OutputFile::closeDescriptor() {
  bool ok = true;
  if (stream_ != nullptr) {
    ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    ok = std::fclose(stream_) == 0 && ok;
  } else if (fd_ >= 0) {
    ok = ::close(fd_) == 0;
  }
  stream_ = nullptr;
  fd_ = -1;
  return ok;
}

void OutputFile::clear() {
  fd_ = -1;
  stream_ = nullptr;
  temporary_.clear();
}

bool OutputFile::commit(std::string& error) {
  if (!isOpen()) return true;
  if (stream_ != nullptr && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
    const int cause = errno != 0 ? errno : EIO;
    keepOld();
    error = printablePath(path_) + ": " + std::strerror(cause);
    return false;
  }
  if (kind_ == Kind::beside && temporary_.empty()) {
    // The unnamed new file gets a name beside the old one first.
    temporary_ = hiddenName(target_, ".new");
    ::unlink(temporary_.c_str());
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(fd_, "", AT_FDCWD, temporary_.c_str(), AT_EMPTY_PATH) != 0 &&
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      const int cause = errno;
      temporary_.clear();
      closeDescriptor();
      error = printablePath(path_) + ": the new file could not be put in place (" + std::strerror(cause) +
              "); the old one stays";
      return false;
    }
  }
  if (!closeDescriptor()) {
    const int cause = errno != 0 ? errno : EIO;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    error = printablePath(path_) + ": " + std::strerror(cause);
    return false;
  }
  if (kind_ == Kind::beside && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int cause = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    error = printablePath(path_) + ": the new file could not be put in place (" + std::strerror(cause) +
            "); the old one stays";
    return false;
  }
  temporary_.clear();
  return true;
}

void OutputFile::abandon() {
  if (!isOpen()) return;
  closeDescriptor();
  if (kind_ == Kind::made) ::unlink(target_.c_str());
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::keepOld() {
  if (!isOpen()) return kind_ == Kind::beside;
  closeDescriptor();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  return kind_ == Kind::beside;
}

}  // namespace host
