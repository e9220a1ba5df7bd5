// SPDX-License-Identifier: MIT
#include "host/web/page_settings.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/common/quoted.h"
#include "host/virtual_time/recording.h"

// The page's setting `name`, or null when it has none (a malloc'd string).
// The body is JavaScript, not C++.
// clang-format off
EM_JS(char*, periwoxs_page_setting, (const char* name), {
  const value = Module.periwoxsSetting(UTF8ToString(name));
  if (value === null || value === undefined) return 0;
  const length = lengthBytesUTF8(value) + 1;
  const text = _malloc(length);
  stringToUTF8(value, text, length);
  return text;
});
// clang-format on

namespace host::web {
namespace {

std::optional<std::string> setting(const char* name) {
  // The JavaScript side allocates with _malloc, so the buffer must go back through free, not
  // delete; the caller gets its own copy.
  const std::unique_ptr<char, decltype(&std::free)> value(periwoxs_page_setting(name), &std::free);
  if (!value) return std::nullopt;
  return std::string(value.get());
}

// "HH:MM:SS.hh", the hundredths optional.
bool parseTime(const std::string& text, ClockReading& time) {
  int h = 0, m = 0, s = 0, hh = 0;
  char end = 0;
  // The trailing %c catches text after the hundredths: "12:30:05" gives 3 and "12:30:05.50" gives
  // 4, but "12:30:05.501" gives 5 and is refused.
  const int got = std::sscanf(text.c_str(), "%2d:%2d:%2d.%2d%c", &h, &m, &s, &hh, &end);
  if (got != 3 && got != 4) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || hh < 0 || hh > 99) return false;
  time = ClockReading{h, m, s, hh};
  return true;
}

}  // namespace

WebSetup setupFromPage(std::string& error) {
  WebSetup setup;
  setup.speedText = setting("speed").value_or("");
  // The game kept in the page's storage, to go on with: a recording cut short.
  std::optional<std::string> script = setting("continue");
  const bool continued = script.has_value();
  if (!continued) script = setting("script");
  if (!script) return setup;
  const std::string name = setting("scriptName").value_or("script");
  // A recording brings the time of day and the SPEED file of its run.
  LoadedScript loaded = loadScript(*script, name);
  if (!loaded.error.empty()) {
    error = loaded.error + ": the game is played without it";
    return setup;
  }
  // A recording to watch is played back at its pace; only a recording is.
  setup.watch = setting("watch").has_value();
  if (setup.watch && !loaded.recorded) {
    error = notARecording(name) + ": the game is played instead";
    setup.watch = false;
    return setup;
  }
  if (loaded.recorded) {
    setup.ownSpeedText = setup.speedText;
    const FileContents& speed = loaded.recorded->speed;
    setup.speedText = speed.status == FileStatus::ok ? std::string(speed.bytes.begin(), speed.bytes.end()) : "";
    setup.scriptName = name;
    setup.script = std::move(loaded.events);
    setup.startTime = loaded.recorded->startTime;
    setup.note = loaded.note;
    if (continued) {
      // It goes on from its last event: not closed there.
      if (!setup.note.empty()) setup.script->pop_back();
      setup.note.clear();
      setup.continued = true;
    }
    return setup;
  }
  ClockReading startTime = setup.startTime;
  if (const std::optional<std::string> time = setting("time")) {
    if (!parseTime(*time, startTime)) {
      error = "time: " + inQuotes(*time) + " is not a time of day HH:MM:SS.hh: the game is played without the script";
      return setup;
    }
  }
  setup.scriptName = name;
  setup.script = std::move(loaded.events);
  setup.startTime = startTime;
  return setup;
}

}  // namespace host::web
