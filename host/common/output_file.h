// SPDX-License-Identifier: MIT
// An output a run writes as it goes (a log, a sound recording), so that a run
// cut short leaves what it wrote up to then, while a file already under that
// name is never lost before the new one is there to take its place:
//
//   - nothing of that name yet: the file is made under its name at once, as
//     surely this run's own (a run that cannot start removes it again; one
//     killed leaves what it wrote);
//   - a regular file: the new one is written beside it, unnamed where the
//     file system allows (else a hidden name in the same folder), and moved
//     over the old one when the run ends; until then, and after a kill, the
//     old file stays as it was;
//   - anything else (a device, a pipe): written into as it is, never
//     truncated nor removed.
//
// Symbolic links are followed: the file a link leads to is the one replaced,
// and the link stays.
#pragma once

#include <cstdio>
#include <string>

namespace host {

class OutputFile {
 public:
  enum class Mode {
    replace,  // the run's own new file
    append,   // lines added to the file as it is (a run handed over to this one)
  };

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // still open: committed

  // On failure returns false and sets `error` to one line naming `path`.
  bool open(const std::string& path, Mode mode, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  // A stdio stream over the file, line buffered (every line goes out whole
  // as it ends), owned by this object. Null when not open.
  std::FILE* lineStream();

  // The run is over: the new file takes its name (replacing the old one).
  // Returns false with `error` when its last bytes could not be written or
  // it could not be put in place (the old file then stays).
  bool commit(std::string& error);
  // The run could not start: a file this run made is removed, an old file
  // stays as it was.
  void abandon();
  // A write failed part way: a file this run made stays, holding what was
  // written; an old file stays as it was and the new one goes. Returns
  // whether an old file was kept.
  bool keepOld();

 private:
  enum class Kind { made, beside, inPlace };
  bool closeDescriptor();
  void clear();

  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  Kind kind_ = Kind::inPlace;
  std::string path_;       // as the user named it, for messages
  std::string target_;     // where the file lives once links are followed
  std::string temporary_;  // the hidden name of the new file, when it has one
};

}  // namespace host
