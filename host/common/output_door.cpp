// SPDX-License-Identifier: MIT
#include "host/common/output_door.h"

namespace host {

// Opens a run's outputs by what the option table declares for each option: the way of writing, the
// path member and whether a dash is taken.
OutputFile::Writing writingOf(Option option) {
  return optionEntry(option).file == FileKind::inPlace ? OutputFile::Writing::inPlace : OutputFile::Writing::atEnd;
}

bool openOptionOutput(OutputFile& out, const HostOptions& options, Option option, OutputFile::Mode mode,
                      std::string& error) {
  const OptionEntry& entry = optionEntry(option);
  const std::string& path = options.*entry.path;
  // For other options "-" goes on as an ordinary path.
  if (entry.dashIsStandardOutput && path == "-") return out.openStandardOutput(error);
  return out.open(path, writingOf(option), mode, error);
}

}  // namespace host
