// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP (the terminal closed) end the run as the user
// closing the window does: the program ends its run in order (the files
// written whole, the trace's end line, exit status 0) instead of being
// killed where it stands.
//
// The handlers are installed first thing in main, so no signal finds the
// process without them; a second signal, for a run that does not end,
// ends the process at once. A signal the parent set to be ignored (a
// background job's SIGINT, nohup) stays ignored.
//
// A signal handler can only leave a flag behind, so this one piece of state
// lives for the whole process; the hosts poll it where they poll for the
// user's close: the headless host at each call, the window host in its event
// loop, which the signal also wakes.
#pragma once

namespace host {

void catchStopSignals();
// Whether SIGINT, SIGTERM or SIGHUP has come.
bool stopRequested();
// A byte is written to `fd` (a pipe's writing end, non-blocking) when a stop
// signal comes, so that a loop sleeping on the pipe wakes to see it; -1: none.
void wakeOnStopSignal(int fd);

}  // namespace host
