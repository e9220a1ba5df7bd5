// SPDX-License-Identifier: MIT
#include "host/common/kept_games.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "host/common/quoted.h"
#include "host/common/script_file.h"
#include "host/virtual_time/continued_game.h"

namespace host {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view playing = "game-";
constexpr std::string_view recordingSuffix = ".rec";

bool named(const std::string& name, std::string_view kind) {
  return name.starts_with(kind) && name.ends_with(recordingSuffix) &&
         name.size() > kind.size() + recordingSuffix.size();
}

// The files of the folder whose names start with `kind` (and end in .rec).
std::vector<fs::path> filesOf(const std::string& folder, std::string_view kind) {
  std::vector<fs::path> found;
  std::error_code status;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, status)) {
    if (entry.is_regular_file(status) && named(entry.path().filename().string(), kind)) found.push_back(entry.path());
  }
  return found;
}

// Renames without replacing a file already there.
bool renameNew(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without it: a link cannot replace either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Takes the lock that says which run plays a game: a lock of the open file
// (not the whole-file lock its writer takes, which it does not meet), so it
// stays with the descriptor across the hand-off and the companion holds it
// on, and goes with the last process that holds it, however it ends.
bool takeGameLock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// The lock of a game file, taken without waiting; -1 when another run holds
// it or the file cannot be opened.
int lockOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (!takeGameLock(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text) + "-" + std::to_string(::getpid());
}

}  // namespace

std::string KeptGames::folderFor(const char* xdgStateHome, const char* home) {
  // A relative XDG folder is to be ignored, as the specification of those
  // variables says.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/periwoxs";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/periwoxs";
  return {};
}

KeptGames::~KeptGames() { release(); }

void KeptGames::release() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

std::optional<std::string> KeptGames::takeUnfinished(std::vector<std::string>& notes) {
  std::error_code status;
  fs::create_directories(folder_, status);
  if (!fs::is_directory(folder_, status)) {
    notes.push_back("cannot keep games in " + printablePath(folder_) + ": " +
                    (status ? status.message() : std::string("not a folder")));
    return std::nullopt;
  }
  std::vector<fs::path> games = filesOf(folder_, playing);
  // The game played last first.
  const auto changed = [](const fs::path& path) {
    std::error_code ignored;
    return fs::last_write_time(path, ignored);
  };
  std::sort(games.begin(), games.end(), [&](const fs::path& a, const fs::path& b) { return changed(a) > changed(b); });
  for (const fs::path& game : games) {
    const std::string path = game.string();
    const int fd = lockOf(path);
    if (fd < 0) continue;  // another window plays it
    std::string text;
    std::string error;
    ContinuedGame kept;
    if (readScriptFile(path, text, error)) {
      kept = readContinuedGame(text, path);
    } else {
      kept.error = error;
    }
    if (kept.state == ContinuedGame::State::goesOn && !kept.events.empty()) {
      lock_ = fd;
      return path;
    }
    lock_ = fd;
    if (kept.state == ContinuedGame::State::refused) {
      const std::optional<std::string> aside = moveTo(path, "set-aside-", notes);
      if (aside) notes.push_back(kept.error + "; the kept game is set aside as " + printablePath(*aside));
    } else {
      // Over, or nothing played in it: nothing to ask about.
      moveTo(path, "finished-", notes);
    }
    release();
  }
  return std::nullopt;
}

std::optional<std::string> KeptGames::setAside(const std::string& path, std::vector<std::string>& notes) {
  const std::optional<std::string> aside = moveTo(path, "set-aside-", notes);
  release();
  return aside;
}

std::optional<std::string> KeptGames::moveTo(const std::string& path, const std::string& kind,
                                             std::vector<std::string>& notes) {
  const std::string name = fs::path(path).filename().string();
  const std::string base =
      folder_ + "/" + kind + name.substr(playing.size(), name.size() - playing.size() - recordingSuffix.size());
  std::string target = base + std::string(recordingSuffix);
  bool moved = false;
  for (int n = 2; n < 100 && !(moved = renameNew(path, target)) && errno == EEXIST; ++n) {
    target = base + "-" + std::to_string(n) + std::string(recordingSuffix);
  }
  if (!moved) {
    notes.push_back(printablePath(path) + ": cannot be moved aside: " + std::strerror(errno));
    return std::nullopt;
  }
  // Only the last few of each kind stay (the stamps sort as the times do).
  std::vector<fs::path> aside = filesOf(folder_, kind);
  std::sort(aside.begin(), aside.end());
  for (std::size_t i = 0; i + keptAside < aside.size(); ++i) {
    std::error_code ignored;
    fs::remove(aside[i], ignored);
  }
  return target;
}

std::optional<std::string> KeptGames::startNew(const std::string& header, std::string& error) {
  release();
  std::error_code status;
  fs::create_directories(folder_, status);
  // Made and locked under a hidden name, and shown with its header written:
  // no other run ever sees it empty or unlocked.
  const std::string hidden = folder_ + "/.new-" + std::to_string(::getpid()) + recordingSuffix.data();
  const int fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  const auto fail = [&](int cause) {
    error = "cannot keep the game in " + printablePath(folder_) + ": " + std::strerror(cause);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(hidden.c_str());
    }
    return std::nullopt;
  };
  if (fd < 0) return fail(errno);
  if (!takeGameLock(fd)) return fail(errno);
  if (::write(fd, header.data(), header.size()) != static_cast<ssize_t>(header.size()))
    return fail(errno ? errno : EIO);
  const std::string base = folder_ + "/" + std::string(playing) + stamp();
  std::string target = base + std::string(recordingSuffix);
  bool shown = false;
  for (int n = 2; n < 100 && !(shown = renameNew(hidden, target)) && errno == EEXIST; ++n) {
    target = base + "-" + std::to_string(n) + std::string(recordingSuffix);
  }
  if (!shown) return fail(errno);
  lock_ = fd;
  return target;
}

}  // namespace host
