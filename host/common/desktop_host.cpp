// SPDX-License-Identifier: MIT
#include "host/common/desktop_host.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/common/exec_program.h"
#include "host/common/local_files.h"

namespace host {

FileStatus DesktopHost::readFile(std::string_view name, const FilePieces& take) {
  const FileStatus status = readLocalFile(name, take);
  if (name == "SPEED" && status == FileStatus::ok) sayWhichSpeedWasRead();
  return status;
}

void DesktopHost::sayWhichSpeedWasRead() {
  // The pace comes from the SPEED of the folder the game runs in. Beside the
  // program (a build's run folder) or in the play folder (the installed
  // command) that is the expected one; anywhere else it may be a stray file
  // that sets a very different pace, so the game names it, once.
  if (speedNamed_) return;
  speedNamed_ = true;
  const std::string folder = currentFolder();
  const std::string program = programFolder();
  if (folder.empty() || program.empty() || folder == program || folder == playFolder()) return;
  warn("the pace is set by " + (folder == "/" ? std::string() : folder) +
       "/SPEED, not by the SPEED beside the program in " + program);
}

std::string DesktopHost::playFolder() {
  // The installed command's rule: $XDG_DATA_HOME/periwoxs when that is an
  // absolute path, otherwise ~/.local/share/periwoxs.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path folder;
  if (dataHome != nullptr && dataHome[0] == '/') {
    folder = std::filesystem::path(dataHome) / "periwoxs";
  } else if (home != nullptr && home[0] != '\0') {
    folder = std::filesystem::path(home) / ".local/share/periwoxs";
  } else {
    return {};
  }
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  return error ? folder.lexically_normal().string() : resolved.string();
}

int DesktopHost::startNext(const std::string& program, const std::vector<std::string>& arguments) {
  std::string error;
  replaceProcess(program, arguments, startCheck_, error);
  warn(error);
  return 1;
}

}  // namespace host
