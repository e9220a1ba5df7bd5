// SPDX-License-Identifier: MIT
// periwoxs: the game. Chooses the host from the command line and runs the
// game over it, with the start-up check of the companion this build made.
#include "apps/window_icon.h"
#include "companion_check.h"
#include "credit_digest.h"
#include "game/messages.h"
#include "game/steps.h"
#include "host/launch.h"

int main(int argc, char** argv) {
  return host::guardedMain("periwoxs", [&] {
    host::Launch launch = host::launchHost(argc, argv, "periwoxs");
    if (!launch.host) return launch.exitStatus;
    host::Host& host = *launch.host;
    host.setIcon(apps::windowIcon());
    // Checked at start-up, and again, the very file that runs, at the
    // hand-off minutes later: a companion replaced during the game is not run.
    host.setStartCheck([](std::string_view name, const host::ProgramReader& read) -> std::optional<std::string> {
      if (name != game::messages::companionProgram) return std::nullopt;
      return periwoxs::startedCompanionProblem(read, kCreditDigest);
    });
    const game::CompanionCheck checkCompanion = [&host] {
      return periwoxs::companionProblem(host, game::messages::companionProgram, kCreditDigest);
    };
    return host.run([&] { return game::run(host, checkCompanion); });
  });
}
