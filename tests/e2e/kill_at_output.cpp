// SPDX-License-Identifier: MIT
// kill_at_output FIFO BYTES COPY -- COMMAND...: runs COMMAND, which writes one
// of its outputs into the FIFO, lets it write exactly BYTES bytes there (a
// pipe of one page, filled or drained to measure), and kills it with SIGKILL
// once it waits to write more: the program is cut off at one point of its
// run, the same point every time, however fast the machine. What it wrote
// goes to COPY. Exit status 0 when killed, 3 when the program ended first.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr, "usage: kill_at_output FIFO BYTES COPY -- COMMAND...\n");
  return 2;
}

// Whether the process sleeps in a write to a full pipe.
bool waitsToWrite(pid_t pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  const std::string where((std::istreambuf_iterator<char>(wchan)), std::istreambuf_iterator<char>());
  return where.ends_with("pipe_write");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--") return usage();
  const long long bytes = std::atoll(argv[2]);
  const int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
  if (fd < 0 || bytes < 0) return usage();
  ::fcntl(fd, F_SETPIPE_SZ, 4096);
  const long long capacity = ::fcntl(fd, F_GETPIPE_SZ);
  const long long filler = bytes < capacity ? capacity - bytes : 0;
  const std::vector<char> fill(static_cast<std::size_t>(filler), '#');
  if (filler > 0 && ::write(fd, fill.data(), fill.size()) != filler) return 1;

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(argv[5], argv + 5);
    std::perror(argv[5]);
    std::_Exit(127);
  }
  std::string written;
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto ended = [&] {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
  };
  // Take what goes beyond the pipe's own room, then let it fill.
  char buffer[65536];
  while (static_cast<long long>(written.size()) < bytes - capacity) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10) > 0) {
      const long long want = std::min<long long>(sizeof buffer, bytes - capacity - written.size());
      const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(want));
      if (got > 0) written.append(buffer, static_cast<std::size_t>(got));
    } else if (ended()) {
      std::fprintf(stderr, "kill_at_output: the program ended before it wrote %lld bytes\n", bytes);
      return 3;
    }
    if (std::chrono::steady_clock::now() > giveUpAt) break;
  }
  while (!waitsToWrite(pid)) {
    if (ended()) {
      std::fprintf(stderr, "kill_at_output: the program ended before it waited to write\n");
      return 3;
    }
    if (std::chrono::steady_clock::now() > giveUpAt) {
      std::fprintf(stderr, "kill_at_output: the program never waited to write\n");
      ::kill(pid, SIGKILL);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string inPipe;
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    inPipe.append(buffer, static_cast<std::size_t>(got));
  written += inPipe.substr(static_cast<std::size_t>(std::min<long long>(filler, inPipe.size())));
  std::ofstream(argv[3], std::ios::binary) << written;
  return 0;
}
