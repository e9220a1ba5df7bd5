// The files role: whole files of the current directory, read.
//
// Threading: called from the program's thread only.
#pragma once

#include <cstdint>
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

class Files {
 public:
  // Reads a whole file of the current directory.
  virtual FileContents readFile(std::string_view name) = 0;

 protected:
  ~Files() = default;
};

}  // namespace host
