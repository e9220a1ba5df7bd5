// SPDX-License-Identifier: MIT
// The host options: any argument list either runs, prints help, or is refused
// with a message; a time of day parses only into a valid clock reading; and
// the state a headless run hands over decodes only into what encodes back to
// the same state. The input is the arguments, separated by NUL bytes.
#include <cstdlib>

#include "fuzz_support.h"
#include "host/common/command_line.h"
#include "host/headless/resume_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = fuzz_support::split(fuzz_support::asText(data, size), '\0');
  std::vector<const char*> argv{"periwoxs"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  const host::CommandLine line = host::parseCommandLine(static_cast<int>(argv.size() - 1), argv.data(), "periwoxs");
  if (!line.run && line.exitStatus != 0 && line.error.empty()) std::abort();  // a refusal says why
  if (line.run && !line.error.empty()) std::abort();

  host::ClockReading time;
  if (host::parseTimeOfDay(words.front(), time)) {
    if (time.hours < 0 || time.hours > 23 || time.minutes < 0 || time.minutes > 59 || time.seconds < 0 ||
        time.seconds > 59 || time.hundredths < 0 || time.hundredths > 99) {
      std::abort();
    }
    host::ClockReading again;
    if (!host::parseTimeOfDay(host::formatTimeOfDay(time), again) || again.hours != time.hours ||
        again.minutes != time.minutes || again.seconds != time.seconds || again.hundredths != time.hundredths) {
      std::abort();
    }
  }
  if (const std::optional<host::ResumeState> state = host::decodeResumeState(words.back())) {
    if (host::decodeResumeState(host::encodeResumeState(*state)) != state) std::abort();
  }
  return 0;
}
