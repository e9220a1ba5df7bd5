// SPDX-License-Identifier: MIT
#include "host/common/exec_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/common/local_files.h"

// Swaps the running process for another program, keeping its process ID and environment. The
// argument list is built first and the output buffers are flushed. Then the program starts either
// by path or, when a check is given, from the one descriptor that check has read. Coming back to
// the caller always means failure, with the reason in `error`.
extern char** environ;

namespace host {

std::string programPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return "./" + name;
}

void replaceProcess(const std::string& name, const std::vector<std::string>& arguments, const ProgramCheck& check,
                    std::string& error) {
  const std::string path = programPath(name);
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(path);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers aim into `words`, which must stay unchanged until the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A successful exec discards stdio buffers, so unflushed text would be lost.
  std::fflush(stdout);
  std::fflush(stderr);
  if (!check) {
    ::execv(path.c_str(), argv.data());
    error = "cannot start " + name + ": " + std::strerror(errno);
    return;
  }
  // The file checked is the file started: one opening serves both, so a
  // program put under the name after the check (or between the check and
  // the start) is never run.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot start " + name + ": " + std::strerror(errno);
    return;
  }
  // O_NONBLOCK keeps the open from waiting on a named pipe, which is refused here as not regular.
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "cannot start " + name + ": " + std::strerror(S_ISDIR(status.st_mode) ? EISDIR : EACCES);
    ::close(fd);
    return;
  }
  if (const std::optional<std::string> problem =
          check(name, [fd](const FilePieces& take) { return readOpenFile(fd, take); })) {
    error = *problem;
    ::close(fd);
    return;
  }
  ::fexecve(fd, argv.data(), environ);
  // Reached only when the exec failed; errno is read before close can change it.
  error = "cannot start " + name + ": " + std::strerror(errno);
  ::close(fd);
}

}  // namespace host
