// SPDX-License-Identifier: MIT
// Helpers for the headless host tests: a host made from script text, scratch
// folders and file contents.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/virtual_time/script.h"

namespace headless_test {

// A folder of its own for one test, removed when the test ends. The process
// id keeps test programs of several build folders apart.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("periwoxs_host_tests_" + std::to_string(::getpid()) + "_" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::unique_ptr<host::HeadlessHost> makeHost(const std::string& scriptText, host::HostOptions options = {},
                                                    host::ResumeState resume = {}) {
  host::ParsedScript script = host::parseScript(scriptText, "test.script");
  EXPECT_EQ(script.error, "");
  host::HeadlessSetup setup;
  options.headless = true;
  options.scriptPath = "test.script";
  setup.options = std::move(options);
  setup.events = std::move(script.events);
  setup.resume = std::move(resume);
  auto made = std::make_unique<host::HeadlessHost>(std::move(setup));
  std::string error;
  EXPECT_TRUE(made->openOutputs(error)) << error;
  return made;
}

}  // namespace headless_test
