// SPDX-License-Identifier: MIT
// The web page's program: the game, with its companion on the same page in
// place of the hand-off, on the web host. The companion is compiled into the
// page, so there is no file of it whose digest could differ: the start-up
// check has nothing to find.
#include <memory>
#include <optional>
#include <string>

#include "apps/credit/credits.h"
#include "console/console.h"
#include "game/steps.h"
#include "host/web/page_settings.h"
#include "host/web/web_host.h"

int main() {
  std::string error;
  const std::unique_ptr<host::web::WebHost> page = host::web::makeWebHost(host::web::setupFromPage(error));
  host::web::WebHost& host = *page;
  // A script the page could not use is named, and the game is played.
  if (!error.empty()) host.warn(error);
  host.addProgram("CREDIT.EXE", [&] { return console::runProgram(host, {}, credit::showCredits); });
  const game::CompanionCheck nothingToCheck = [] { return std::optional<std::string>{}; };
  return host.run([&] { return game::run(host, nothingToCheck); });
}
