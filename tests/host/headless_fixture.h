// Helpers for the headless host tests: a host made from script text, scratch
// folders and file contents.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/headless/script.h"

namespace headless_test {

inline std::filesystem::path scratchFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / "periwoxs_host_tests" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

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
