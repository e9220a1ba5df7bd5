// SPDX-License-Identifier: MIT
#include "host/common/host_base.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace host {

void HostBase::warn(std::string_view line) {
  std::fprintf(stderr, "%s: %.*s\n", programName_.c_str(), static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

#ifdef __EMSCRIPTEN__
// The web page reads its files from the page, not from folders: none to name
// (and no file system library in the page's code).
std::string HostBase::currentFolder() { return {}; }

std::string HostBase::programFolder() { return {}; }
#else
std::string HostBase::currentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

std::string HostBase::programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}
#endif

Ending HostBase::runGuarded(const std::function<Ending()>& program) {
  try {
    return program();
  } catch (const CloseRequested&) {
    // The console turns a close into the end of the run; should one escape
    // it all the same, the run still ends as a closed window ends it.
    return Ending{};
  } catch (const std::exception& error) {
    warn(std::string("internal error: ") + error.what());
  } catch (...) {
    warn("internal error");
  }
  return Ending{1, {}};
}

}  // namespace host
