// SPDX-License-Identifier: MIT
// The headless host's script parser: any text either parses into events or is
// refused with one message naming the file and line.
#include <cstdlib>

#include "fuzz_support.h"
#include "host/virtual_time/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_support::asText(data, size);
  const host::ParsedScript script = host::parseScript(text, "fuzz.script");
  if (!script.error.empty()) {
    if (script.error.rfind("fuzz.script:", 0) != 0) std::abort();  // the message names the file
    return 0;
  }
  int previousLine = 0;
  for (const host::ScriptEvent& event : script.events) {
    if (event.line <= previousLine) std::abort();  // events keep the order of their lines
    previousLine = event.line;
    if (event.action == host::ScriptAction::mouse && event.buttons > 7) std::abort();
  }
  return 0;
}
