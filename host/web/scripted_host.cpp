// SPDX-License-Identifier: MIT
#include "host/web/scripted_host.h"

#include "host/web/page_calls.h"

namespace host::web {
namespace {

VirtualRunSetup runSetup(const WebSetup& setup) {
  VirtualRunSetup run;
  run.events = *setup.script;
  run.scriptName = setup.scriptName;
  run.startTime = setup.startTime;
  return run;
}

}  // namespace

ScriptedWebHost::ScriptedWebHost(WebSetup setup)
    : WebHost(std::move(setup), true), run_(runSetup(this->setup()), *this) {}

void ScriptedWebHost::present(const Frame& frame) {
  WebHost::present(frame);
  run_.drew();
}

void ScriptedWebHost::attachAudio(AudioSource& source) {
  run_.attachAudio(source);
  source.setLog(nullptr);
}

void ScriptedWebHost::enterStep(std::string_view step, std::string_view detail) {
  traceStep(step, detail);
  // An event timed from the entry into this step now knows its time.
  run_.enterStep(step);
}

void ScriptedWebHost::recordEvent(std::string_view kind, std::string_view detail) {
  traceLine(kind, detail);
  run_.traced();
}

void ScriptedWebHost::snapshot(const std::string& name) {
  // The canvas shows the last frame at once, and the page keeps it.
  drawPending();
  periwoxs_page_snapshot(name.c_str());
}

void ScriptedWebHost::takeSamples(std::span<const std::int16_t> samples) {
  periwoxs_page_feed(samples.data(), static_cast<int>(samples.size()));
}

}  // namespace host::web
