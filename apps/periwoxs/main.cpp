// SPDX-License-Identifier: MIT
// periwoxs: the game. Chooses the host from the command line and runs the
// game over it, with the start-up check of the companion this build made.
#include <optional>
#include <string>
#include <string_view>

#include "apps/continue_question.h"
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
    host.setStartQuestion(apps::continueQuestion());
    // A refused companion ends the run with one line on standard error; in a
    // window the player is also shown it in a box, after the window has
    // closed and before the program exits.
    std::optional<std::string> refusal;
    std::string_view refusalTitle = "OFF TO PERIWOX's HOUSE cannot start";
    // Checked at start-up, and again, the very file that runs, at the
    // hand-off minutes later: a companion replaced during the game is not run.
    host.setStartCheck([&](std::string_view name, const host::ProgramReader& read) -> std::optional<std::string> {
      if (name != game::messages::companionProgram) return std::nullopt;
      refusal = periwoxs::startedCompanionProblem(read, kCreditDigest);
      refusalTitle = "OFF TO PERIWOX's HOUSE cannot start CREDIT.EXE";
      return refusal;
    });
    const game::CompanionCheck checkCompanion = [&host, &refusal] {
      refusal = periwoxs::companionProblem(host, game::messages::companionProgram, kCreditDigest);
      return refusal;
    };
    const int status = host.run([&] { return game::run(host, checkCompanion); });
    if (refusal) host.showProblem(refusalTitle, *refusal);
    return status;
  });
}
