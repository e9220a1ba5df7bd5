// SPDX-License-Identifier: MIT
#include "host/common/exec_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

std::string programPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return "./" + name;
}

void replaceProcess(const std::string& name, const std::vector<std::string>& arguments, std::string& error) {
  const std::string path = programPath(name);
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(path);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(path.c_str(), argv.data());
  error = "cannot start " + name + ": " + std::strerror(errno);
}

}  // namespace host
