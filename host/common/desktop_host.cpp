// SPDX-License-Identifier: MIT
#include "host/common/desktop_host.h"

#include "host/common/exec_program.h"
#include "host/common/local_files.h"

namespace host {

FileStatus DesktopHost::readFile(std::string_view name, const FilePieces& take) { return readLocalFile(name, take); }

int DesktopHost::startNext(const std::string& program, const std::vector<std::string>& arguments) {
  std::string error;
  replaceProcess(program, arguments, startCheck_, error);
  warn(error);
  return 1;
}

}  // namespace host
