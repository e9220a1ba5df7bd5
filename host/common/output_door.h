// SPDX-License-Identifier: MIT
// The one way a run opens the outputs its options name: how each is written
// (beside the old file and moved into place at the end, or in place as the
// run goes) comes from the option table's declaration of the option, as do
// the checks of runPathClash, so an output option added to the table is
// opened and checked like the others.
#pragma once

#include <string>

#include "host/common/command_line.h"
#include "host/common/output_file.h"
#include "host/options.h"

namespace host {

// How the output of `option` is written.
OutputFile::Writing writingOf(Option option);

// Opens the output that `option` names in `options` ("-" is standard output
// where the option takes it). On failure returns false and sets `error` to
// one line naming the file.
bool openOptionOutput(OutputFile& out, const HostOptions& options, Option option, OutputFile::Mode mode,
                      std::string& error);

}  // namespace host
