// SPDX-License-Identifier: MIT
#include "host/common/wav_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/common/quoted.h"

namespace host {
namespace {

// The sound starts at this offset, so sample n lies at byte 44 + 2n; `append` and `appendSilence`
// work out file positions from it.
constexpr std::uint32_t headerBytes = 44;
// The RIFF sizes are 32-bit: a file stops growing before they would overflow.
constexpr std::uint64_t maxDataBytes = 0xFFFFFFFFull - headerBytes;

// Low byte first, as WAV wants it, whatever the byte order of the machine.
void put16(std::uint8_t* out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value & 0xFF);
  out[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* out, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

std::array<std::uint8_t, headerBytes> header(std::uint32_t dataBytes) {
  std::array<std::uint8_t, headerBytes> out{};
  std::memcpy(out.data(), "RIFF", 4);
  // The RIFF size leaves out the "RIFF" tag and this field itself: 44 - 8 = 36 bytes of header,
  // plus the data. `updateSizes` rewrites the same two sizes at offsets 4 and 40.
  put32(out.data() + 4, 36 + dataBytes);
  std::memcpy(out.data() + 8, "WAVEfmt ", 8);
  put32(out.data() + 16, 16);  // format chunk size
  put16(out.data() + 20, 1);   // PCM
  put16(out.data() + 22, 1);   // mono
  put32(out.data() + 24, WavWriter::sampleRate);
  put32(out.data() + 28, WavWriter::sampleRate * 2);  // bytes per second
  put16(out.data() + 32, 2);                          // bytes per frame
  put16(out.data() + 34, 16);                         // bits per sample
  std::memcpy(out.data() + 36, "data", 4);
  put32(out.data() + 40, dataBytes);
  return out;
}

// `pwrite` does not move the file position, so the next append goes on at the end of the sound. A
// short write counts as a failure.
bool putAt(int fd, off_t at, std::uint32_t value) {
  std::uint8_t bytes[4];
  put32(bytes, value);
  return ::pwrite(fd, bytes, sizeof bytes, at) == static_cast<ssize_t>(sizeof bytes);
}

}  // namespace

// An error found here reaches nobody; a caller that wants to know calls `finish` first.
WavWriter::~WavWriter() {
  std::string ignored;
  finish(ignored);
}

bool WavWriter::open(const std::string& path, std::string& error) {
  if (fd_ >= 0) finish(error);
  path_ = path;
  samples_ = 0;
  failed_ = false;
  failure_ = 0;
  tooLong_ = false;
  if (!file_.open(path, OutputFile::Mode::replace, error)) return false;
  fd_ = file_.descriptor();
  // Moving by 0 only asks for the position: it fails on a pipe, where the sizes in the header
  // cannot be rewritten later.
  seekable_ = ::lseek(fd_, 0, SEEK_CUR) >= 0;
  const auto bytes = header(0);
  if (!writeAll(bytes.data(), bytes.size())) {
    error = printablePath(path) + ": " + std::strerror(failure_);
    // Not even the header went in: no broken file stays behind (an earlier
    // file, a device or a pipe is left alone).
    abandon();
    return false;
  }
  return true;
}

void WavWriter::abandon() {
  file_.abandon();
  fd_ = -1;
}

// `write` may take fewer bytes than it was given or be interrupted by a signal, so this goes on
// from where it stopped until all are out or a real error comes.
bool WavWriter::writeAll(const std::uint8_t* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written = ::write(fd_, bytes + done, count - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      failWrite(errno);
      return false;
    }
    if (written == 0) {
      // A write of nothing sets no errno, so EIO stands for the cause.
      failWrite(EIO);
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

void WavWriter::failWrite(int cause) {
  failed_ = true;
  // The first cause is the one `finish` reports; later failures do not replace it.
  if (failure_ == 0) failure_ = cause;
}

// Turns the samples into bytes one buffer at a time and counts only those that reached the file.
// After a failure or once the file is full, further calls do nothing.
void WavWriter::append(std::span<const std::int16_t> samples) {
  if (!accepting()) return;
  std::array<std::uint8_t, 8192> buffer{};
  std::size_t done = 0;
  while (done < samples.size()) {
    // `maxDataBytes` is odd (4294967251), so the last sample that fits is number 2147483625,
    // ending at byte 4294967250 of the data.
    if ((samples_ + 1) * 2 > maxDataBytes) {
      tooLong_ = true;
      break;
    }
    std::size_t used = 0;
    std::uint64_t count = 0;
    // `samples_` moves only after the write, so the samples waiting in the buffer are counted in
    // for the limit.
    while (done < samples.size() && used < buffer.size() && (samples_ + count + 1) * 2 <= maxDataBytes) {
      put16(buffer.data() + used, static_cast<std::uint16_t>(samples[done]));
      used += 2;
      ++done;
      ++count;
    }
    const off_t before = static_cast<off_t>(headerBytes + samples_ * 2);
    std::size_t written = 0;
    while (written < used) {
      const ssize_t got = ::write(fd_, buffer.data() + written, used - written);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        failWrite(got < 0 ? errno : EIO);
        break;
      }
      written += static_cast<std::size_t>(got);
    }
    // Rounds down: 5 bytes written are 2 samples, and the stray byte is cut off below.
    samples_ += written / 2;
    if (failed_) {
      // Cut back to the last whole sample, so the header matches the file.
      if (written % 2 != 0 && seekable_) {
        if (::ftruncate(fd_, before + static_cast<off_t>(written - 1)) != 0) failWrite(errno);
      }
      break;
    }
  }
  updateSizes();
}

void WavWriter::updateSizes() {
  if (fd_ < 0 || !seekable_) return;
  // The limit kept by `append` and `appendSilence` makes this fit 32 bits, also with the 36 added.
  const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
  if (!putAt(fd_, 4, 36 + dataBytes) || !putAt(fd_, 40, dataBytes)) failWrite(errno != 0 ? errno : EIO);
}

void WavWriter::appendSilence(std::uint64_t count) {
  if (!accepting() || count == 0) return;
  // `samples_` never passes this limit, so the difference cannot wrap below zero.
  const std::uint64_t room = maxDataBytes / 2 - samples_;
  if (count > room) {
    count = room;
    tooLong_ = true;
  }
  const auto end = static_cast<off_t>(headerBytes + (samples_ + count) * 2);
  // A regular file grows by a hole, which reads as zeros; anything else is
  // written zeros.
  if (seekable_ && ::ftruncate(fd_, end) == 0 && ::lseek(fd_, end, SEEK_SET) == end) {
    samples_ += count;
    updateSizes();
    return;
  }
  const std::array<std::int16_t, 4096> zeros{};
  // `append` moves `samples_` itself; a failed write ends the loop through `accepting`.
  while (count > 0 && accepting()) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(count, zeros.size()));
    append(std::span(zeros.data(), part));
    count -= part;
  }
}

bool WavWriter::finish(std::string& error) {
  if (fd_ < 0) return true;
  updateSizes();
  if (!seekable_) failWrite(ESPIPE);
  // From here on the writer counts as closed: a second `finish`, or the destructor's, returns at
  // once.
  fd_ = -1;
  if (failed_ && !seekable_) {
    std::string ignored;
    file_.commit(ignored);
    error = printablePath(path_) + ": could not write the sizes into the sound file's header (" +
            std::strerror(ESPIPE) + ")";
    return false;
  }
  if (failed_) {
    // Where an earlier file can be kept, the message says so; otherwise it tells how much sound
    // the new one holds.
    if (file_.keepOld()) {
      error = printablePath(path_) + ": could not write all of the sound (" + std::strerror(failure_) +
              "); the file is kept as it was before this run";
      return false;
    }
    if (samples_ == 0) {
      error = printablePath(path_) + ": could not write any of the sound (" + std::strerror(failure_) + ")";
      return false;
    }
    char held[64];
    // The length in seconds: 72000 samples at 48 kHz give "1.50".
    std::snprintf(held, sizeof held, "%.2f", static_cast<double>(samples_) / sampleRate);
    error = printablePath(path_) + ": could not write all of the sound (" + std::strerror(failure_) +
            "); the file holds its first " + held + " s";
    return false;
  }
  if (!file_.commit(error)) return false;
  // A full file is still put in place, since what it holds is whole; only the result tells of the
  // lost rest.
  if (tooLong_) {
    error = printablePath(path_) + ": sound file full (4 GiB); the rest of the sound was not written";
    return false;
  }
  return true;
}

}  // namespace host
