// SPDX-License-Identifier: MIT
// What every host does alike: the user's messages on standard error, files of
// the current directory, the exception policy of the program's thread, and
// the hand-off ending (replace the process, or say why not).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"

namespace host {

class HostBase : public Host {
 public:
  // One line on standard error, flushed at once, after the program's name.
  void warn(std::string_view line) override;
  FileStatus readFile(std::string_view name, const FilePieces& take) override;
  std::string currentFolder() override;
  std::string programFolder() override;
  void setStartCheck(ProgramCheck check) override { startCheck_ = std::move(check); }

 protected:
  // The name that starts every line the host prints.
  void setProgramName(std::string name) { programName_ = std::move(name); }

  // Calls `program` and returns its Ending, whatever escapes it:
  // CloseRequested ends the run as a normal ending (status 0, the user asked
  // for it); any other exception is a fault of ours: one line on standard
  // error ("internal error: ..."), status 1.
  Ending runGuarded(const std::function<Ending()>& program);

  // Replaces the process with `program` (of the current directory), passing
  // `arguments`. Returns only when that fails, after saying why: status 1.
  int startNext(const std::string& program, const std::vector<std::string>& arguments);

 private:
  std::string programName_ = "periwoxs";
  ProgramCheck startCheck_;
};

}  // namespace host
