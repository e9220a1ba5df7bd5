// SPDX-License-Identifier: MIT
#include "host/common/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/common/file_identity.h"
#include "host/common/quoted.h"

namespace host {
namespace {

// Writes one output through a descriptor and decides at the end what becomes of the old file. open
// follows links, then picks a Kind from what stands at the target; that Kind, with temporary_ and
// aside_, tells commit, abandon and keepOld what to rename or remove. Text passes from the stream
// of lineStream into writeCookie, which records how far the file is whole and keeps the first
// failure. commit looks at that record before it replaces anything, and hands over to keepOld
// after a failed write.
std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// A name beside `target` that no other run uses at the same time.
std::string hiddenName(const std::string& target, const char* suffix) {
  // For "logs/run.txt" in process 412 with ".part" this gives "logs/.run.txt.412.part". The name
  // stays in the target's folder because a rename cannot cross file systems.
  std::string name(1, '.');
  name += std::filesystem::path(target).filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += suffix;
  return (std::filesystem::path(folderOf(target)) / name).string();
}

// The descriptor of this process that `target` names (/proc/self/fd/N and
// what leads there: /dev/stdout, /dev/fd/N), if it names one.
std::optional<int> ownDescriptor(const std::string& target) {
  const std::filesystem::path named(target);
  const std::string number = named.filename().string();
  if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  char* real = ::realpath(folderOf(target).c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  const std::string folder = real;
  std::free(real);
  // The closing slash keeps process 412 from taking a folder of process 4120 for its own.
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
  if (!folder.starts_with(own) || !folder.ends_with("/fd")) return std::nullopt;
  return std::atoi(number.c_str());
}

bool takeLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Opened without waiting: a pipe with no reader is ENXIO at once. The
// descriptor then blocks as usual.
int openWithoutWaiting(const std::string& path, int flags, mode_t mode = 0666) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string openFailure(int cause) {
  if (cause == ENXIO) return "a pipe that nothing reads (start its reader first)";
  return std::strerror(cause);
}

constexpr const char* anotherRun = "another run of the game is writing it";

}  // namespace

// Has to build the name as open does for a file written in place, links first and then the tilde,
// or the two would speak of different files.
std::string keptAsideName(const std::string& path) { return followLinks(path) + "~"; }

// An object dropped while open still replaces the old file, and its error is lost. A caller that
// needs the result calls commit itself; one that wants the old file back calls abandon first.
OutputFile::~OutputFile() {
  std::string ignored;
  if (isOpen()) commit(ignored);
}

bool OutputFile::openStandardOutput(std::string& error) {
  if (isOpen()) abandon();
  path_.assign(1, '-');
  target_.clear();
  failedWrite_ = false;
  failure_ = 0;
  kind_ = Kind::inPlace;
  regular_ = false;
  standardOutput_ = true;
  // A copy, so that closing it leaves the process's own standard output open; the 3 keeps it clear
  // of the three standard descriptors.
  fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd_ < 0) {
    error = "standard output: " + std::string(std::strerror(errno));
    clear();
    return false;
  }
  return true;
}

bool OutputFile::open(const std::string& path, Writing writing, Mode mode, std::string& error) {
  if (isOpen()) abandon();
  path_ = path;
  target_ = followLinks(path);
  failedWrite_ = false;
  failure_ = 0;
  standardOutput_ = false;
  regular_ = false;
  wholeUpTo_ = 0;
  leftEmpty_ = false;
  aside_.clear();
  // Closes the descriptor before clear forgets it. It removes no file.
  const auto fail = [&](const std::string& why) {
    error = printablePath(path) + ": " + why;
    if (fd_ >= 0) ::close(fd_);
    clear();
    return false;
  };
  // When appending, the old size is the starting point: a failed first write cuts back to it, not
  // to zero.
  const auto settle = [&] {
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
      regular_ = true;
      wholeUpTo_ = status.st_size;
    }
  };
  if (const std::optional<int> own = ownDescriptor(target_)) {
    // Standard output and the like: written where the descriptor stands.
    kind_ = Kind::inPlace;
    // The copy shares its file position with the original. regular_ stays false even when a file
    // lies behind it, so a failed write does not cut that file back.
    fd_ = ::fcntl(*own, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) return fail(std::strerror(errno));
    return true;
  }
  if (mode == Mode::append) {
    // This kind makes abandon and keepOld leave the file alone, since its old lines are not this
    // run's.
    kind_ = Kind::inPlace;
    fd_ = openWithoutWaiting(target_, O_WRONLY | O_APPEND | O_CREAT);
    if (fd_ < 0) return fail(openFailure(errno));
    settle();
    if (regular_ && writing == Writing::inPlace && !takeLock(fd_)) return fail(anotherRun);
    return true;
  }
  kind_ = Kind::made;
  // O_EXCL makes looking and creating one step: success proves that this call made the file, and
  // EEXIST leads on to the cases of an existing one.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    regular_ = true;
    // Another run that found it first writes it: it is that run's now.
    if (writing == Writing::inPlace && !takeLock(fd_)) return fail(anotherRun);
    return true;
  }
  if (errno != EEXIST) return fail(std::strerror(errno));
  struct stat old {};
  if (::stat(target_.c_str(), &old) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(old.st_mode)) return fail("is a folder");
  if (!S_ISREG(old.st_mode)) {
    // A device or a pipe: there is nothing to keep, and nothing to replace.
    kind_ = Kind::inPlace;
    fd_ = openWithoutWaiting(target_, O_WRONLY);
    return fd_ >= 0 || fail(openFailure(errno));
  }
  if (writing == Writing::inPlace) {
    // The old file goes aside while this run writes the new one under its
    // name; the lock on it keeps a second run from doing the same at once.
    const int oldFd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (oldFd < 0) return fail(std::strerror(errno));
    struct stat locked {};
    // Between stat and open another run may have moved the file aside and made a new one; a
    // different inode number shows it.
    if (!takeLock(oldFd) || ::fstat(oldFd, &locked) != 0 || locked.st_ino != old.st_ino) {
      ::close(oldFd);
      return fail(anotherRun);
    }
    const std::string aside = target_ + "~";
    if (struct stat there{}; ::lstat(aside.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
      ::close(oldFd);
      return fail("its old copy cannot be kept aside: " + printablePath(aside) + " is a folder");
    }
    if (::rename(target_.c_str(), aside.c_str()) != 0) {
      const int cause = errno;
      ::close(oldFd);
      return fail("its old copy cannot be kept aside as " + printablePath(aside) + " (" + std::strerror(cause) + ")");
    }
    // O_EXCL refuses a file made by another run since the rename. The umask can trim the mode
    // given here, so fchmod sets it again.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old.st_mode & 07777);
    if (fd_ < 0) {
      const int cause = errno;
      // Another run got there in between; else the old file goes back.
      if (cause != EEXIST) ::rename(aside.c_str(), target_.c_str());
      ::close(oldFd);
      return fail(cause == EEXIST ? std::string(anotherRun) : std::strerror(cause));
    }
    (void)::fchmod(fd_, old.st_mode & 07777);
    // Taken before oldFd and its lock are closed, so a change that succeeds leaves no moment
    // without a lock.
    const bool mine = takeLock(fd_);
    ::close(oldFd);
    if (!mine) return fail(anotherRun);
    kind_ = Kind::movedAside;
    aside_ = aside;
    regular_ = true;
    return true;
  }
  kind_ = Kind::beside;
  const std::string folder = folderOf(target_);
  // An unnamed file vanishes by itself if the run is killed. Where it cannot be made, a hidden
  // name serves, and temporary_ records it for removal.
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
  regular_ = true;
  // The new file keeps the old one's permissions.
  (void)::fchmod(fd_, old.st_mode & 07777);
  return true;
}

// Called by stdio with each buffered piece. wholeUpTo_ moves on only once a piece is written in
// full; bytes written straight to descriptor() are not counted.
ssize_t OutputFile::writeCookie(void* self, const char* bytes, std::size_t size) {
  OutputFile& out = *static_cast<OutputFile*>(self);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(out.fd_, bytes + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    // With 100 whole bytes and 8 of a 20-byte line written when the disk fills, the file goes back
    // to 100 bytes. Cutting it does not move the write position, hence the seek.
    if (written <= 0) {
      // Saved first, since ftruncate and lseek may change errno. A write of zero bytes sets none,
      // so it counts as EIO.
      const int cause = written < 0 ? errno : EIO;
      // A line cut short is taken back: the file ends in whole lines.
      if (out.regular_ && done > 0 && ::ftruncate(out.fd_, out.wholeUpTo_) == 0) {
        ::lseek(out.fd_, out.wholeUpTo_, SEEK_SET);
      }
      out.failedWrite_ = true;
      if (out.failure_ == 0) out.failure_ = cause;
      errno = cause;
      // A cookie's write function reports an error by returning 0, not a negative number.
      return 0;
    }
    done += static_cast<std::size_t>(written);
  }
  out.wholeUpTo_ += static_cast<off_t>(size);
  return static_cast<ssize_t>(size);
}

// fclose must leave the descriptor alone, because closeDescriptor closes it and checks the result.
int OutputFile::closeCookie(void*) { return 0; }

std::FILE* OutputFile::lineStream() {
  if (stream_ != nullptr || fd_ < 0) return stream_;
  cookie_io_functions_t functions{};
  functions.write = &OutputFile::writeCookie;
  functions.close = &OutputFile::closeCookie;
  // The stream holds this object's address, so the object must outlive it.
  stream_ = ::fopencookie(this, "w", functions);
  if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IOLBF, 1 << 14);
  return stream_;
}

// The stream goes first because flushing it still writes through fd_. ok stands last in each test
// so that every step runs even after one has failed. kind_ and the names stay for the caller to
// act on.
bool OutputFile::closeDescriptor() {
  bool ok = !failedWrite_;
  if (stream_ != nullptr) {
    ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0 && ok;
    ok = std::fclose(stream_) == 0 && ok;
  }
  if (fd_ >= 0) ok = ::close(fd_) == 0 && ok;
  stream_ = nullptr;
  fd_ = -1;
  return ok;
}

// Only forgets: an open descriptor has to be closed before, or it leaks.
void OutputFile::clear() {
  fd_ = -1;
  stream_ = nullptr;
  temporary_.clear();
  aside_.clear();
}

bool OutputFile::commit(std::string& error) {
  if (!isOpen()) return true;
  if (failedWrite_ || (stream_ != nullptr && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0))) {
    // Has to come before the message, which reads the leftEmpty_ and aside_ that keepOld settles.
    keepOld();
    error = failedWriteMessage();
    return false;
  }
  if (kind_ == Kind::beside && temporary_.empty()) {
    // The unnamed new file gets a name beside the old one first.
    temporary_ = hiddenName(target_, ".new");
    ::unlink(temporary_.c_str());
    // Linking by the descriptor alone may need a privilege, so the path under /proc is tried
    // second. linkat cannot replace a file, which is why the final name comes by a rename.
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
  // Closed before the rename below because close can still report a lost write, and an old file
  // with its new one beside it is then untouched.
  if (!closeDescriptor()) {
    const int cause = errno != 0 ? errno : EIO;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    error = printablePath(path_) + ": " + std::strerror(cause);
    if (kind_ == Kind::movedAside) error += "; the file it replaced is kept as " + printablePath(aside_);
    return false;
  }
  // The rename changes files in one step: a reader finds the old file or the new one, with no gap
  // between.
  if (kind_ == Kind::beside && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int cause = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    error = printablePath(path_) + ": the new file could not be put in place (" + std::strerror(cause) +
            "); the old one stays";
    return false;
  }
  // The new file is whole: the old one it replaces goes.
  if (kind_ == Kind::movedAside) ::unlink(aside_.c_str());
  temporary_.clear();
  aside_.clear();
  return true;
}

// Undoes open by kind: a made file goes, an old file gets its name back, a hidden new one is
// removed and an unnamed one ends with its descriptor. Kind::inPlace keeps even the bytes already
// written.
void OutputFile::abandon() {
  if (!isOpen()) return;
  closeDescriptor();
  if (kind_ == Kind::made) ::unlink(target_.c_str());
  if (kind_ == Kind::movedAside) {
    ::unlink(target_.c_str());
    ::rename(aside_.c_str(), target_.c_str());
  }
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  aside_.clear();
}

bool OutputFile::keepOld() {
  if (!isOpen()) return kind_ == Kind::beside || kind_ == Kind::movedAside;
  // Flushed before the size is read, or a file whose lines still sit in the buffer would look
  // empty.
  if (stream_ != nullptr) std::fflush(stream_);
  struct stat status {};
  leftEmpty_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
  closeDescriptor();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  // Nothing of the new file could be written: it does not stay, and an old
  // file moved aside goes back.
  if (leftEmpty_ && kind_ == Kind::made) ::unlink(target_.c_str());
  if (leftEmpty_ && kind_ == Kind::movedAside) {
    ::unlink(target_.c_str());
    ::rename(aside_.c_str(), target_.c_str());
    // An empty aside_ tells failedWriteMessage that the old file is back under its name.
    aside_.clear();
  }
  return kind_ == Kind::beside || kind_ == Kind::movedAside;
}

// Rests on what keepOld left behind, so it is called afterwards. If the first line of a made file
// broke off, the file was cut to 0 bytes and removed, and leftEmpty_ picks the message that
// nothing is left.
std::string OutputFile::failedWriteMessage() const {
  const std::string named = standardOutput_ ? std::string("standard output") : printablePath(path_);
  const std::string cause = failure_ != 0 ? std::string(" (") + std::strerror(failure_) + ")" : std::string();
  switch (kind_) {
    case Kind::beside: return named + ": could not write the file" + cause + "; it is kept as it was before this run";
    case Kind::movedAside:
      if (aside_.empty())
        return named + ": could not write the file" + cause + "; it is kept as it was before this run";
      return named + ": could not write the whole file" + cause +
             "; it holds the lines written up to then, and the file it replaced is kept as " + printablePath(aside_);
    case Kind::made:
      if (leftEmpty_) return named + ": could not write the file" + cause + "; nothing of it is left";
      return named + ": could not write the whole file" + cause;
    case Kind::inPlace: break;
  }
  return named + ": could not write the whole file" + cause;
}

}  // namespace host
