// SPDX-License-Identifier: MIT
// What every host does alike: the user's messages on standard error, the
// folder files are read from, and the exception policy of the program's
// thread. (The desktop hosts' files and hand-off: desktop_host.h.)
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "host/host.h"

namespace host {

class HostBase : public Host {
 public:
  // One line on standard error, flushed at once, after the program's name.
  void warn(std::string_view line) override;
  std::string currentFolder() override;
  std::string programFolder() override;

 protected:
  // The name that starts every line the host prints.
  void setProgramName(std::string name) { programName_ = std::move(name); }

  // Calls `program` and returns its Ending, whatever escapes it:
  // CloseRequested ends the run as a normal ending (status 0, the user asked
  // for it); any other exception is a fault of ours: one line on standard
  // error ("internal error: ..."), status 1.
  Ending runGuarded(const std::function<Ending()>& program);

 private:
  std::string programName_ = "periwoxs";
};

}  // namespace host
