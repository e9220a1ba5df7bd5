// SPDX-License-Identifier: MIT
// What the page sets for a run: the SPEED file's contents (the build's
// default, or the page's ?speed=), for a scripted run (the test hook) the
// script text and the time of day at the start, and a recording to watch.
#pragma once

#include <string>

#include "host/web/web_host.h"

namespace host::web {

// The setup the page asks for. A bad script or time sets `error` to one line
// naming the cause, and the setup is then a played run (no script) with the
// page's SPEED.
WebSetup setupFromPage(std::string& error);

}  // namespace host::web
