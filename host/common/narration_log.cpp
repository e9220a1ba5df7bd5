// SPDX-License-Identifier: MIT
#include "host/common/narration_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "host/common/quoted.h"

namespace host {

NarrationLog::~NarrationLog() {
  std::string ignored;
  close(ignored);
}

bool NarrationLog::open(const std::string& path, bool append, std::string& error) {
  path_ = path;
  if (path == "-") {
    file_ = stdout;
    toStandardOutput_ = true;
  } else {
    file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (file_ == nullptr) {
      error = printablePath(path) + ": " + std::strerror(errno);
      return false;
    }
    ownsFile_ = true;
  }
  // Line buffered: a run that stops abruptly leaves every line it made.
  // Standard output is flushed after each message instead.
  if (!toStandardOutput_) std::setvbuf(file_, nullptr, _IOLBF, 1 << 12);
  return true;
}

void NarrationLog::useStream(std::FILE* stream, const std::string& path) {
  path_ = path;
  file_ = stream;
  toStandardOutput_ = false;
  ownsFile_ = false;
}

void NarrationLog::write(std::string_view message, std::optional<std::uint64_t> at_ms) {
  last_.assign(message);
  if (file_ == nullptr || readerGone_) return;
  if (at_ms) std::fprintf(file_, "%" PRIu64 "\t", *at_ms);
  std::fwrite(message.data(), 1, message.size(), file_);
  std::fputc('\n', file_);
  // A reader on the other end (a terminal's screen reader) gets each
  // message as it is made.
  if (toStandardOutput_) std::fflush(file_);
  if (std::ferror(file_) != 0 && errno == EPIPE) {
    // The reader of a pipe went away (a braille display's program closed):
    // there is no one to narrate to, and no reason to end the game.
    readerGone_ = true;
    const std::string named = path_ == "-" ? std::string("standard output") : printablePath(path_);
    if (tellReaderGone_) tellReaderGone_(named + ": the narration's reader has gone; the game goes on without it");
  }
}

bool NarrationLog::close(std::string& error) {
  if (file_ == nullptr) return true;
  // A reader that went away was told of at once.
  bool written = std::ferror(file_) == 0 || readerGone_;
  if (ownsFile_) {
    written = std::fclose(file_) == 0 && written;
  } else {
    written = std::fflush(file_) == 0 && written;
  }
  ownsFile_ = false;
  file_ = nullptr;
  written = written || readerGone_;
  if (!written)
    error =
        (toStandardOutput_ ? std::string("standard output") : printablePath(path_)) + ": could not write the narration";
  return written;
}

}  // namespace host
