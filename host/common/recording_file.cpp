// SPDX-License-Identifier: MIT
#include "host/common/recording_file.h"

#include <cerrno>
#include <cstring>

#include "host/common/output_door.h"
#include "host/common/quoted.h"

namespace host {

// Ties a recorder to its output file. open hands the recorder a sink that writes each line and
// flushes it at once; finish and discard both stop the recorder before they settle what becomes of
// the file. An appended file is committed even by discard, a new one is abandoned.
bool RecordingFile::open(const std::string& path, bool append, const RecordingHeader& header, std::string& error) {
  path_ = path;
  append_ = append;
  if (!file_.open(path, writingOf(Option::record), append ? OutputFile::Mode::append : OutputFile::Mode::replace,
                  error))
    return false;
  std::FILE* stream = file_.lineStream();
  if (stream == nullptr) {
    error = printablePath(path) + ": " + std::strerror(errno);
    file_.abandon();
    return false;
  }
  const auto sink = [this, stream](std::string_view line) {
    if (std::fwrite(line.data(), 1, line.size(), stream) != line.size() || std::fflush(stream) != 0) lineFailed();
  };
  if (!start(sink, append ? nullptr : &header, static_cast<std::size_t>(file_.wholeBytes()))) {
    // errno may still be 0 here, so EIO stands in to give the message a cause.
    error = printablePath(path) + ": could not write the file (" + std::strerror(errno != 0 ? errno : EIO) + ")";
    discard();
    return false;
  }
  return true;
}

bool RecordingFile::finish(std::string& error) {
  stop();
  // Not opened, or given up at the start (which said why).
  if (!file_.isOpen()) return true;
  std::string failure;
  if (!file_.commit(failure)) {
    error = failure;
    return false;
  }
  // Looked at only after the commit, so a recording that filled up is kept although finish returns
  // false.
  if (full()) {
    error = printablePath(path_) + ": the recording reached its limit of " + std::to_string(scriptSizeLimit >> 20) +
            " MiB and holds the run up to there";
    return false;
  }
  return true;
}

void RecordingFile::discard() {
  stop();
  if (append_) {
    // The run before this one wrote what is there.
    std::string ignored;
    file_.commit(ignored);
  } else {
    file_.abandon();
  }
}

}  // namespace host
