// A WAV file of 16-bit mono samples at 48 kHz, written as the sound is made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "host/host.h"

namespace host {

class WavWriter {
 public:
  static constexpr std::uint32_t sampleRate = AudioSource::sampleRate;

  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();  // finishes the file if still open

  // Creates (or replaces) the file and writes a header for no samples yet.
  // On failure returns false and sets `error` to one line naming the file.
  bool open(const std::string& path, std::string& error);
  bool isOpen() const { return file_ != nullptr; }

  // Appends samples. A write failure is kept and reported by `finish`.
  void append(std::span<const std::int16_t> samples);

  // Puts the final sizes in the header and closes the file. Returns false
  // and sets `error` when any write failed. Does nothing when not open.
  bool finish(std::string& error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::uint64_t samples_ = 0;
  bool failed_ = false;
  bool tooLong_ = false;
};

}  // namespace host
