// SPDX-License-Identifier: MIT
// CREDIT.EXE: the companion program the game hands over to when the players
// leave. One credits screen on the character screen, one key, then the end.
#include "apps/credit/credits.h"
#include "apps/window_icon.h"
#include "console/console.h"
#include "host/launch.h"

int main(int argc, char** argv) {
  return host::guardedMain("CREDIT.EXE", [&] {
    host::Launch launch = host::launchHost(argc, argv, "CREDIT.EXE");
    if (!launch.host) return launch.exitStatus;
    host::Host& host = *launch.host;
    host.setIcon(apps::windowIcon());
    return host.run([&] { return console::runProgram(host, {}, credit::showCredits); });
  });
}
