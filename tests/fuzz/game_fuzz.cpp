// SPDX-License-Identifier: MIT
// A whole game on the headless host. The first line of the input is the SPEED
// file (a value outside 300 .. 5000 is replaced by 1100, so that a run stays
// short), the rest the input script. Each run is cut off after a virtual
// minute, as a closed window ends it (a whole game takes about half that).
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "console/errors.h"
#include "console/speed_file.h"
#include "fuzz_support.h"
#include "game/steps.h"
#include "host/headless/headless_host.h"
#include "host/virtual_time/script.h"

namespace {

constexpr std::uint64_t virtualLimit_us = 60ull * 1000 * 1000;
constexpr int snapshotLimit = 2;
const char companion[] = "the companion of the fuzzed game";

// Passes every call on to the headless host, and closes the window once the
// virtual time is past the limit.
class BoundedHost final : public host::Host {
 public:
  explicit BoundedHost(host::HeadlessHost& inner) : inner_(inner) {}
  int run(const std::function<host::Ending()>& program) override { return program().exitStatus; }
  void warn(std::string_view line) override { inner_.warn(line); }
  void present(const host::Frame& frame) override { inner_.present(frame); }
  std::optional<host::BiosKey> takeKey() override { return bounded(inner_.takeKey()); }
  host::MouseReading mouse() override { return bounded(inner_.mouse()); }
  host::ClockReading clock() override { return bounded(inner_.clock()); }
  void letPass(std::chrono::microseconds span) override {
    inner_.letPass(span);
    limit();
  }
  host::FileStatus readFile(std::string_view name, const host::FilePieces& take) override {
    return inner_.readFile(name, take);
  }
  void attachAudio(host::AudioSource& source) override { inner_.attachAudio(source); }
  void detachAudio() override { inner_.detachAudio(); }
  void awaitAudio() override {
    inner_.awaitAudio();
    limit();
  }
  void enterStep(std::string_view step, std::string_view detail) override { inner_.enterStep(step, detail); }
  void recordEvent(std::string_view kind, std::string_view detail) override { inner_.recordEvent(kind, detail); }
  void recordTextCells(std::span<const std::uint16_t> cells) override { inner_.recordTextCells(cells); }

 private:
  void holdAudio() override { lock_.emplace(inner_); }
  void releaseAudio() override { lock_.reset(); }
  void limit() const {
    if (inner_.now_us() > virtualLimit_us) throw host::CloseRequested{};
  }
  template <typename T>
  T bounded(T value) const {
    limit();
    return value;
  }
  host::HeadlessHost& inner_;
  std::optional<host::AudioLock> lock_;
};

bool plainName(const std::string& name) {
  if (name.empty() || name.size() > 16) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::filesystem::path folder;

void removeFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A folder of its own: the game reads SPEED and CREDIT.EXE from the current one.
  char name[] = "/tmp/periwoxs-fuzz-game.XXXXXX";
  if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
  folder = name;
  std::atexit(removeFolder);
  std::ofstream(folder / "CREDIT.EXE", std::ios::binary) << companion;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_support::asText(data, size);
  const std::size_t lineEnd = text.find('\n');
  std::string speed(text.substr(0, lineEnd));
  const std::string_view scriptText = lineEnd == std::string_view::npos ? "" : text.substr(lineEnd + 1);
  try {
    const float value =
        console::speedFromFile(std::span(reinterpret_cast<const std::uint8_t*>(speed.data()), speed.size()));
    if (!(value >= 300 && value <= 5000)) speed = "1100";
  } catch (const console::ServiceError&) {
    speed = "1100";
  }
  std::ofstream("SPEED", std::ios::binary | std::ios::trunc) << speed << "\r\n";

  host::ParsedScript script = host::parseScript(scriptText, "fuzz.script");
  if (!script.error.empty()) return 0;
  host::HeadlessSetup setup;
  setup.options.headless = true;
  int snapshots = 0;
  for (host::ScriptEvent& event : script.events) {
    if (event.action == host::ScriptAction::snapshot && (!plainName(event.name) || ++snapshots > snapshotLimit)) {
      continue;
    }
    setup.events.push_back(std::move(event));
  }
  host::HeadlessHost headless(std::move(setup));
  std::string error;
  if (!headless.openOutputs(error)) std::abort();
  BoundedHost bounded(headless);
  // The start-up check of the companion belongs to the app; the game runs without it.
  const host::Ending ending = game::run(bounded, {});
  if (ending.exitStatus != 0) std::abort();
  if (!ending.execProgram.empty() && ending.execProgram != "CREDIT.EXE") std::abort();
  headless.finishOutputs();
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "SPEED" && name != "CREDIT.EXE") std::filesystem::remove(entry.path());
  }
  return 0;
}
