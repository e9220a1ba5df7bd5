// SPDX-License-Identifier: MIT
// Which files a run's paths name, told apart by the file itself (device and
// inode, after following symbolic links) rather than by the text of the
// path: "x", "./x", "../here/x" and a link to x are all one file. A path
// whose file does not exist yet is told by the folder it would be made in
// and its name there, so two outputs that would both make "x" meet too.
//
// Before a run opens anything for writing, every output is checked against
// every input and every other output: a clash is refused, nothing touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/options.h"

namespace host {

// Where a path leads once every symbolic link on its end is followed (a
// link to a link, a link to a file not made yet). A relative link is taken
// from the link's folder. Stops after a few dozen links (a loop) and gives
// the last path reached.
std::string followLinks(const std::string& path);

// A path the run reads or writes, and what the user calls it in a message:
// the option that named it ("--trace") or the file's role ("the SPEED file").
struct NamedPath {
  std::string what;
  std::string path;
  bool evenAbsent = false;  // an input that clashes also while it is not there
};

// One line naming both parties of the first clash (an output on an input,
// or two outputs on one file), or nothing when every path is a file of its
// own. Outputs that share a `what` (the snapshots of one name) may name one
// file. Inputs that cannot be found take part in nothing.
std::optional<std::string> findPathClash(const std::vector<NamedPath>& inputs, const std::vector<NamedPath>& outputs);

// The files every run reads: the SPEED file and the companion of the
// current folder (even while missing), the running program and, in a
// window, the settings file.
std::vector<NamedPath> gameInputs(bool window);
// The files the option table's file options name in `options`: each input
// and each output as the option's name calls it ("--trace"), with the old
// copy an output written in place keeps aside.
void addOptionPaths(const HostOptions& options, std::vector<NamedPath>& inputs, std::vector<NamedPath>& outputs);

// The check for a run with these options: the game's inputs and the option
// table's files, and the snapshots the script names.
std::optional<std::string> runPathClash(const HostOptions& options, const std::vector<std::string>& snapshotNames);

}  // namespace host
