// SPDX-License-Identifier: MIT
// A recording written to a file as the run goes, as the option table says
// --record's file is written (see OutputFile): every line reaches the file
// whole before the call that made it returns.
#pragma once

#include <string>

#include "host/common/output_file.h"
#include "host/virtual_time/recording.h"

namespace host {

class RecordingFile : public Recorder {
 public:
  // Starts the file with `header`, or adds to it (`append`: the run handed
  // over by the program before this one). On failure returns false and sets
  // `error` to one line naming the file; nothing of the run is left.
  bool open(const std::string& path, bool append, const RecordingHeader& header, std::string& error);
  // Closes the file; false (and `error`) when any line could not be written
  // or the recording reached its size limit.
  bool finish(std::string& error);
  // Closes and removes a file this run made (a run stopped before it began);
  // an old file is left as it was.
  void discard();

 private:
  OutputFile file_;
  std::string path_;
  bool append_ = false;
};

}  // namespace host
