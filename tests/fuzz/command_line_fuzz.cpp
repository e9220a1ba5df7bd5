// SPDX-License-Identifier: MIT
// The host options: any argument list either runs, prints help, or is refused
// with a message; a time of day parses only into a valid clock reading; and
// the state a headless run hands over decodes only into what encodes back to
// the same state; a window's state, whatever it is, is taken by the program
// it is handed to. The input is the arguments, separated by NUL bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "host/common/command_line.h"
#include "host/virtual_time/resume_state.h"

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

  // Whatever state a window is in (here one made of the input's first
  // bytes), the program started in its place takes what it is handed.
  std::int32_t numbers[4];
  if (size > sizeof numbers) {
    std::memcpy(numbers, data, sizeof numbers);
    const std::uint8_t flags = data[sizeof numbers];
    host::WindowPlace window{(flags & 1) != 0, numbers[0], numbers[1], std::nullopt};
    if ((flags & 2) != 0) window.position = std::pair{numbers[2], numbers[3]};
    const std::vector<std::string> passOn = host::windowPassOn(flags % 101, (flags & 4) != 0, window);
    std::vector<const char*> next{"CREDIT.EXE"};
    for (const std::string& word : passOn) next.push_back(word.c_str());
    if (!host::parseCommandLine(static_cast<int>(next.size()), next.data(), "CREDIT.EXE").run) std::abort();
  }
  return 0;
}
