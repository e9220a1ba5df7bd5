// SPDX-License-Identifier: MIT
// A host for unit tests: keys, mouse and clock set by the test, virtual time,
// files held in memory, and a record of what the program showed and traced.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"

namespace testing_support {

class FakeHost : public host::Host {
 public:
  // --- what the test sets ---
  std::deque<host::BiosKey> keys;
  host::MouseReading mouseReading;
  host::ClockReading clockReading{12, 0, 0, 0};
  std::map<std::string, host::FileContents> files;
  // Called whenever takeKey finds the buffer empty: a test may type a key
  // here, count the polls, or throw host::CloseRequested.
  std::function<void()> onEmptyKeyPoll;

  // --- what the program did ---
  std::chrono::microseconds elapsed{0};  // time let go by so far
  std::uint64_t polls = 0;               // key, mouse and clock polls so far
  std::uint64_t presents = 0;
  std::vector<std::uint8_t> lastIndices;
  std::array<host::Rgb, 16> lastPalette{};
  std::vector<std::uint16_t> lastCells;
  std::vector<std::string> traceLines;
  std::vector<std::string> warnings;
  host::AudioSource* audio = nullptr;
  int audioLockDepth = 0;

  int run(const std::function<host::Ending()>& program) override {
    const host::Ending ending = program();
    lastEnding = ending;
    return ending.exitStatus;
  }
  host::Ending lastEnding;
  // Empty key polls in a row, without time passing, after which the fake user
  // closes the window.
  static constexpr std::uint64_t idleKeyPollLimit = 1'000'000;

  void present(const host::Frame& frame) override {
    ++presents;
    lastIndices.assign(frame.indices.begin(), frame.indices.end());
    lastPalette = frame.palette;
  }
  void recordTextCells(std::span<const std::uint16_t> cells) override { lastCells.assign(cells.begin(), cells.end()); }
  std::optional<host::BiosKey> takeKey() override {
    ++polls;
    if (keys.empty() && onEmptyKeyPoll) onEmptyKeyPoll();
    if (keys.empty()) {
      // A program left waiting for a key that never comes: the user gives up
      // and closes the window, as the headless host ends an idle run, so a
      // test that forgot a key ends instead of hanging.
      if (++idleKeyPolls_ >= idleKeyPollLimit) throw host::CloseRequested{};
      return std::nullopt;
    }
    idleKeyPolls_ = 0;
    const host::BiosKey key = keys.front();
    keys.pop_front();
    return key;
  }
  host::MouseReading mouse() override {
    ++polls;
    return mouseReading;
  }
  host::ClockReading clock() override {
    ++polls;
    return clockReading;
  }
  // Adds up the time let go by; the hosts' pacing is tested on the hosts.
  void letPass(std::chrono::microseconds span) override {
    elapsed += span;
    idleKeyPolls_ = 0;
  }
  std::string currentFolder() override { return "/fake"; }
  host::FileStatus readFile(std::string_view name, const host::FilePieces& take) override {
    const auto found = files.find(std::string(name));
    if (found == files.end()) return host::FileStatus::notFound;
    if (found->second.status == host::FileStatus::ok) {
      // In pieces of a few bytes, so readers see a file in more than one.
      const std::vector<std::uint8_t>& bytes = found->second.bytes;
      for (std::size_t at = 0; at < bytes.size(); at += filePieceBytes) {
        const std::size_t count = std::min(filePieceBytes, bytes.size() - at);
        if (!take(std::span<const std::uint8_t>(bytes.data() + at, count))) break;
      }
    }
    return found->second.status;
  }
  static constexpr std::size_t filePieceBytes = 3;
  void attachAudio(host::AudioSource& source) override { audio = &source; }
  void detachAudio() override { audio = nullptr; }
  // One tick of the source's sound goes by (the whole samples covering it).
  void awaitAudio() override {
    if (audio == nullptr) return;
    const host::SampleSpan tick = audio->tickLength();
    audio->advance((tick.numerator + tick.denominator - 1) / tick.denominator);
  }
  void enterStep(std::string_view step, std::string_view detail) override { recordEvent(step, detail); }
  void recordEvent(std::string_view kind, std::string_view detail) override {
    traceLines.push_back(std::string(kind) + "\t" + std::string(detail));
  }
  void warn(std::string_view line) override { warnings.emplace_back(line); }

  // Helpers for tests.
  void typeChar(char c, std::uint8_t scan = 0) { keys.push_back({static_cast<std::uint8_t>(c), scan}); }
  void setFile(const std::string& name, const std::string& text) {
    files[name] = host::FileContents{host::FileStatus::ok, {text.begin(), text.end()}};
  }

 private:
  void holdAudio() override { ++audioLockDepth; }
  void releaseAudio() override { --audioLockDepth; }

  std::uint64_t idleKeyPolls_ = 0;
};

}  // namespace testing_support
