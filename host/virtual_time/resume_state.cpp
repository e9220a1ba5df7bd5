// SPDX-License-Identifier: MIT
#include "host/virtual_time/resume_state.h"

#include <charconv>
#include <cstdio>

namespace host {
namespace {

// Turns a ResumeState into one line of six comma-separated fields and back. The encoder writes
// them in a fixed order; the decoder splits at the commas and parses each number strictly,
// returning nothing on the first bad field, so a caller gets a whole state or none. Field order,
// the "-" placeholders and the key format must change in both together.
template <typename Number>
std::optional<Number> number(std::string_view text, int base = 10) {
  Number value{};
  if (text.empty()) return std::nullopt;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    // Return before the prefix is removed: npos + 1 wraps to 0, which would remove nothing and
    // loop for ever.
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

std::string encodeResumeState(const ResumeState& state) {
  std::string text = std::to_string(state.now_us) + "," + std::to_string(state.nextEvent) + "," +
                     std::to_string(state.previousEvent_us) + ",";
  text += state.nextDue_us ? std::to_string(*state.nextDue_us) : "-";
  text += ",";
  if (state.waitingKeys.empty()) text += "-";
  for (std::size_t i = 0; i < state.waitingKeys.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X", state.waitingKeys[i].charCode, state.waitingKeys[i].scanCode);
    if (i > 0) text += ".";
    text += hex;
  }
  text += ',';
  text += std::to_string(state.buttons);
  return text;
}

std::optional<ResumeState> decodeResumeState(std::string_view text) {
  const std::vector<std::string_view> fields = split(text, ',');
  if (fields.size() != 6) return std::nullopt;
  ResumeState state;
  const auto now = number<std::uint64_t>(fields[0]);
  const auto next = number<std::size_t>(fields[1]);
  const auto previous = number<std::uint64_t>(fields[2]);
  const auto buttons = number<std::uint16_t>(fields[5]);
  // The button mask has three bits, and the previous event cannot lie after the present:
  // "500,3,600,-,-,0" is refused.
  if (!now || !next || !previous || !buttons || *buttons > 7 || *previous > *now) return std::nullopt;
  state.now_us = *now;
  state.nextEvent = *next;
  state.previousEvent_us = *previous;
  state.buttons = *buttons;
  if (fields[3] != "-") {
    const auto due = number<std::uint64_t>(fields[3]);
    if (!due) return std::nullopt;
    state.nextDue_us = *due;
  }
  if (fields[4] != "-") {
    for (std::string_view key : split(fields[4], '.')) {
      // Both codes have a fixed width, so "0D1C" reads as character 0x0D, scan code 0x1C. An empty
      // field splits into one empty part and fails here; no keys must be written "-".
      if (key.size() != 4) return std::nullopt;
      const auto charCode = number<std::uint8_t>(key.substr(0, 2), 16);
      const auto scanCode = number<std::uint8_t>(key.substr(2, 2), 16);
      if (!charCode || !scanCode) return std::nullopt;
      state.waitingKeys.push_back(BiosKey{*charCode, *scanCode});
    }
  }
  return state;
}

}  // namespace host
