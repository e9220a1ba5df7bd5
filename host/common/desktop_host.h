// SPDX-License-Identifier: MIT
// What the two desktop hosts (headless and window) do alike beyond every
// host's part: the program's files are those of the current directory (a
// SPEED read from an unexpected folder is named), and a hand-off replaces the
// process with the next program (or says why not).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/host_base.h"

namespace host {

class DesktopHost : public HostBase {
 public:
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  void setStartCheck(ProgramCheck check) override { startCheck_ = std::move(check); }

 protected:
  // Replaces the process with `program` (of the current directory), passing
  // `arguments`. Returns only when that fails, after saying why: status 1.
  int startNext(const std::string& program, const std::vector<std::string>& arguments);

 private:
  // The player's own play folder, where the installed command runs the
  // game; empty when unknown.
  static std::string playFolder();
  // One line when the SPEED read is neither beside the program nor in the
  // play folder.
  void sayWhichSpeedWasRead();

  ProgramCheck startCheck_;
  bool speedNamed_ = false;
};

}  // namespace host
