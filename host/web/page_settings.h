// SPDX-License-Identifier: MIT
// What the page sets for a run: the SPEED file's contents (the build's
// default, or the page's ?speed=), and for a scripted run (the test hook) the
// script text and the time of day at the start.
#pragma once

#include <optional>
#include <string>

#include "host/web/web_host.h"

namespace host::web {

// The setup the page asks for. On a bad script or time returns nothing and
// sets `error` to one line naming the cause.
std::optional<WebSetup> setupFromPage(std::string& error);

}  // namespace host::web
