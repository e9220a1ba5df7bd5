// SPDX-License-Identifier: MIT
// A WAV file of 16-bit mono samples at 48 kHz, written as the sound is made.
//
// The header's sizes are brought up to date after every append, so the file
// is a whole WAV of what it holds at any moment: also when the run is cut
// short, and when a write fails half-way (the file is then cut back to its
// last whole sample and the header says so). A file already under the name
// stays as it was until the recording is finished (see OutputFile), and
// also when a write fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/common/output_file.h"
#include "host/host.h"

namespace host {

class WavWriter {
 public:
  static constexpr std::uint32_t sampleRate = AudioSource::sampleRate;

  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();  // finishes the file if still open

  // Creates the file (the new one of a file already there) and writes a
  // header for no samples yet. On failure (the file cannot be created, or not
  // even the header written) returns false, leaves no file of its own behind
  // and sets `error` to one line naming the file.
  bool open(const std::string& path, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  // Whether further samples still go into the file (not after a write
  // failure, nor once the file is full).
  bool accepting() const { return fd_ >= 0 && !failed_ && !tooLong_; }
  // The samples the file holds.
  std::uint64_t samples() const { return samples_; }

  // Appends samples. A write failure is kept and reported by `finish`.
  void append(std::span<const std::int16_t> samples);
  // Whether silence goes in as a hole (a regular file), not written zeros.
  bool writesHoles() const { return seekable_; }
  // Appends `count` silent samples (zeros), as a hole in the file where the
  // file system has them: a long silence costs no time to write.
  void appendSilence(std::uint64_t count);

  // Closes the file and puts it in place. Returns false and sets `error`
  // when any write failed. Does nothing when not open.
  bool finish(std::string& error);
  // The run could not start: the file goes again, one that was there before
  // stays as it was.
  void abandon();

 private:
  bool writeAll(const std::uint8_t* bytes, std::size_t count);
  void updateSizes();
  void failWrite(int cause);

  OutputFile file_;
  int fd_ = -1;
  std::string path_;
  bool seekable_ = false;
  std::uint64_t samples_ = 0;
  bool failed_ = false;
  int failure_ = 0;  // errno of the failure
  bool tooLong_ = false;
};

}  // namespace host
