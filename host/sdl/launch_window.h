// SPDX-License-Identifier: MIT
// Setting up the window host from the parsed host options.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"
#include "host/options.h"

namespace host {

// The SDL2 host. Returns null and sets `error` (one line naming the cause)
// when there is no display, or when an output file cannot be opened.
std::unique_ptr<Host> makeSdlHost(const HostOptions& options, std::string& error);

}  // namespace host
