// SPDX-License-Identifier: MIT
// An output a run writes (a log, a recording, a sound file), so that a run
// cut short leaves what it wrote up to then, in whole lines, while a file
// already under that name is never lost before the new one is whole:
//
//   - nothing of that name yet: the file is made under its name at once, as
//     surely this run's own (a run that cannot start removes it again, and
//     so does one that could not write a byte of it; one killed leaves what
//     it wrote);
//   - a regular file, written at the end (Writing::atEnd): the new one is
//     written beside it, unnamed where the file system allows (else a
//     hidden name in the same folder), and moved over the old one when the
//     run ends; until then, and after a kill, the old file stays as it was;
//   - a regular file, written in place (Writing::inPlace, for a reader who
//     follows the file as the run goes): the old file is moved aside to
//     NAME~ and the new one is written under the name; the old copy is
//     removed when the run ends whole, and stays after a kill or a failed
//     write (a run that cannot start puts it back). One run at a time
//     writes a file in place: another run on the same file is refused;
//   - an open descriptor (standard output, /dev/stdout, /dev/fd/N): written
//     into as it is, where that descriptor stands;
//   - anything else (a device, a pipe): written into as it is, never
//     truncated nor removed; a pipe with no reader is refused at once
//     instead of waiting for one.
//
// Symbolic links are followed: the file a link leads to is the one replaced,
// and the link stays.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace host {

// The name an output written in place keeps its old file under.
std::string keptAsideName(const std::string& path);

class OutputFile {
 public:
  enum class Mode {
    replace,  // the run's own new file
    append,   // lines added to the file as it is (a run handed over to this one)
  };
  enum class Writing { atEnd, inPlace };

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // still open: committed

  // On failure returns false and sets `error` to one line naming `path`.
  bool open(const std::string& path, Mode mode, std::string& error) { return open(path, Writing::atEnd, mode, error); }
  bool open(const std::string& path, Writing writing, Mode mode, std::string& error);
  // Standard output, written where it stands ("-" in messages).
  bool openStandardOutput(std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  // A stdio stream over the file, line buffered, owned by this object: each
  // line reaches the file whole or, when a write fails, not at all (a
  // regular file is cut back to its last whole line). Null when not open.
  std::FILE* lineStream();
  // The path as the user named it.
  const std::string& path() const { return path_; }
  // The bytes of whole lines in the file (with the file's old bytes when
  // added to); 0 for what is not a regular file.
  off_t wholeBytes() const { return wholeUpTo_; }
  // Whether this is the process's standard output.
  bool isStandardOutput() const { return standardOutput_; }

  // The run is over: the new file takes its name (replacing the old one).
  // Returns false with `error` when its last bytes could not be written or
  // it could not be put in place (the old file then stays).
  bool commit(std::string& error);
  // The run could not start: a file this run made is removed, an old file
  // stays as it was.
  void abandon();
  // A write failed part way: a file this run made stays, holding the whole
  // lines written (none: it goes); an old file stays as it was (written at
  // the end) or under its kept-aside name (written in place). Returns
  // whether an old file was kept.
  bool keepOld();
  // One line for the user after a failed write, naming the file and where
  // the old one is.
  std::string failedWriteMessage() const;

 private:
  enum class Kind { made, beside, inPlace, movedAside };
  static ssize_t writeCookie(void* self, const char* bytes, std::size_t size);
  static int closeCookie(void* self);
  bool closeDescriptor();
  bool openNew(const std::string& folder, std::string& error);
  void clear();

  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  Kind kind_ = Kind::inPlace;
  bool standardOutput_ = false;
  bool regular_ = false;  // a regular file: cut back to its last whole line on a failed write
  off_t wholeUpTo_ = 0;   // the size of the file's whole lines
  bool failedWrite_ = false;
  int failure_ = 0;         // the first failed write's errno
  bool leftEmpty_ = false;  // after a failed write: not a byte of the new file was written
  std::string path_;        // as the user named it, for messages
  std::string target_;      // where the file lives once links are followed
  std::string temporary_;   // the hidden name of the new file, when it has one
  std::string aside_;       // the old file's name while it is kept aside
};

}  // namespace host
