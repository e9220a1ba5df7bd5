// SPDX-License-Identifier: MIT
// The narration as a host keeps it: the messages written to a file or to
// standard output ("-"), one a line, and the last message and status kept
// for the query keys.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/narration.h"

namespace host {

class NarrationLog {
 public:
  NarrationLog() = default;
  ~NarrationLog();
  NarrationLog(const NarrationLog&) = delete;
  NarrationLog& operator=(const NarrationLog&) = delete;

  // Opens `path` ("-": standard output), anew or to add to. On failure
  // returns false and sets `error` to one line naming the file.
  bool open(const std::string& path, bool append, std::string& error);
  // Writes into `stream`, which stays its owner's: close only flushes it.
  void useStream(std::FILE* stream, const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Where the one line goes that says the reader at the other end of a pipe
  // went away (the narration then stops; the game goes on).
  void onReaderGone(std::function<void(const std::string&)> tell) { tellReaderGone_ = std::move(tell); }
  bool readerGone() const { return readerGone_; }

  // One message, after its time in ms when given and a tab. Kept as the
  // last message whether written or not.
  void write(std::string_view message, std::optional<std::uint64_t> at_ms = std::nullopt);
  // Written the same way, but not kept as the last message (an answer).
  void writeAside(std::string_view message, std::optional<std::uint64_t> at_ms = std::nullopt) {
    std::string last = last_;
    write(message, at_ms);
    last_ = std::move(last);
  }
  void setStatus(const NarrationStatus& status) { status_ = status; }
  // After an answer of a query key was written: the last message is the
  // game's again.
  void restoreLast(std::string message) { last_ = std::move(message); }

  // Closes the file; false (and `error`) when not all of it was written.
  bool close(std::string& error);

  // The answers of the query keys.
  const std::string& lastMessage() const { return last_; }
  const NarrationStatus& status() const { return status_; }
  std::string whereAnswer() const { return status_.where.empty() ? "Nothing to tell yet." : status_.where; }
  std::string keysAnswer() const { return status_.keys.empty() ? "Nothing to answer yet." : status_.keys; }
  std::string repeatAnswer() const { return last_.empty() ? "Nothing has been said yet." : last_; }
  std::string aheadAnswer() const { return status_.ahead.empty() ? "The board is not drawn yet." : status_.ahead; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  bool toStandardOutput_ = false;
  bool ownsFile_ = false;
  bool readerGone_ = false;
  std::function<void(const std::string&)> tellReaderGone_;
  std::string last_;
  NarrationStatus status_;
};

}  // namespace host
