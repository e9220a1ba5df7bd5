#include "host/launch.h"

#include <cstdio>

namespace host {

// Placeholder until the hosts exist.
Launch launchHost(int, char**, const std::string& programName) {
  std::fprintf(stderr, "%s: no host built yet\n", programName.c_str());
  return Launch{nullptr, 1};
}

}  // namespace host
