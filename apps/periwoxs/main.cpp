// periwoxs: the game. Chooses the host from the command line and runs the
// game on the console over it.
#include "board/title_screen.h"
#include "console/console.h"
#include "credit_digest.h"
#include "game/steps.h"
#include "host/launch.h"

int main(int argc, char** argv) {
  host::Launch launch = host::launchHost(argc, argv, "periwoxs");
  if (!launch.host) return launch.exitStatus;
  host::Host& host = *launch.host;
  return host.run([&] {
    return console::runProgram(host, board::titleTunes(),
                               [](console::Console& console) { game::play(console, kCreditDigest); });
  });
}
