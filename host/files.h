// SPDX-License-Identifier: MIT
// The files role: files of the current directory, read from their start, as
// far as the reader needs and no further, so that a file that never ends (a
// link to /dev/zero) or a huge one costs no more than a short one.
//
// Threading: called from the program's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class FileStatus {
  ok,
  notFound,      // missing, or not openable for any reason not listed below
  accessDenied,  // exists but may not be read
  locked,        // another program holds a lock on it
  tooManyFiles,  // no free file handle
};

struct FileContents {
  FileStatus status = FileStatus::notFound;
  std::vector<std::uint8_t> bytes;
};

// Takes the pieces of a file in order; returns false once it has what it
// needs, and the rest of the file is not read.
using FilePieces = std::function<bool(std::span<const std::uint8_t>)>;

class Files {
 public:
  // Reads a file of the current directory from its start, piece by piece,
  // until its end or until `take` says stop. Returns how the opening and the
  // reading went; on a failure `take` may have had some pieces already.
  virtual FileStatus readFile(std::string_view name, const FilePieces& take) = 0;
  // The folder files are read from, for messages; empty when unknown.
  virtual std::string currentFolder() { return {}; }
  // The folder the running program itself lies in, for messages; empty when
  // unknown.
  virtual std::string programFolder() { return {}; }
  // Where `name` is read from when not from the current folder (a replayed
  // recording brings its run's SPEED file along), for messages; empty: the
  // current folder.
  virtual std::string fileSource(std::string_view /*name*/) { return {}; }

 protected:
  ~Files() = default;
};

// The first `maxBytes` bytes of a file at most (all of a shorter one); the
// bytes are empty when the status is not ok.
inline FileContents readFileStart(Files& files, std::string_view name, std::size_t maxBytes) {
  FileContents contents;
  contents.status = files.readFile(name, [&](std::span<const std::uint8_t> piece) {
    const std::size_t room = maxBytes - contents.bytes.size();
    const std::size_t used = piece.size() < room ? piece.size() : room;
    contents.bytes.insert(contents.bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(used));
    return contents.bytes.size() < maxBytes;
  });
  if (contents.status != FileStatus::ok) contents.bytes.clear();
  return contents;
}

}  // namespace host
