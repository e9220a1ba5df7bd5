// SPDX-License-Identifier: MIT
#include "host/common/stop_signals.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace host {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t wakeFd = -1;

extern "C" void onStopSignal(int signal) {
  if (stopSignal != 0) {
    // The second one: the run did not end on the first, so end it now.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  stopSignal = signal;
  const int fd = wakeFd;
  if (fd >= 0) {
    const int savedErrno = errno;
    const char byte = 1;
    // Nothing to do if it fails: the loop finds the flag at its next wake.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    errno = savedErrno;
  }
}

void catchUnlessIgnored(int signal) {
  struct sigaction previous {};
  if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void catchStopSignals() {
  catchUnlessIgnored(SIGINT);
  catchUnlessIgnored(SIGTERM);
  // The terminal closed: the run ends in order as on SIGTERM.
  catchUnlessIgnored(SIGHUP);
}

bool stopRequested() { return stopSignal != 0; }

void wakeOnStopSignal(int fd) { wakeFd = fd; }

}  // namespace host
