// SPDX-License-Identifier: MIT
// A file that appears under its name whole or not at all: it is written under
// a temporary name beside the final one and renamed into place once every
// byte is out. A file that is not committed (a write failed, the writer gave
// up) leaves nothing behind, and a file already there under the final name
// stays as it was until the new one replaces it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace host {

class WholeFile {
 public:
  WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();  // not committed: the temporary file is removed

  // Creates the temporary file for `path`. On failure returns false and sets
  // `error` to one line naming `path`.
  bool open(const std::string& path, std::string& error);
  // Where the contents go.
  std::FILE* stream() const { return file_; }
  bool write(std::string_view bytes);
  // Flushes and closes the file and renames it to its final name. On failure
  // (any write failed) removes it, returns false and sets `error`.
  bool commit(std::string& error);

 private:
  void discard();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temporary_;
  int writeError_ = 0;  // errno of the first failed write
};

}  // namespace host
