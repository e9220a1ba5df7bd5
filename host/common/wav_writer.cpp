#include "host/common/wav_writer.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

constexpr std::uint32_t headerBytes = 44;
// The RIFF sizes are 32-bit: a file stops growing before they would overflow.
constexpr std::uint64_t maxDataBytes = 0xFFFFFFFFull - headerBytes;

void put16(std::array<std::uint8_t, headerBytes>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::array<std::uint8_t, headerBytes>& out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

std::array<std::uint8_t, headerBytes> header(std::uint32_t dataBytes) {
  std::array<std::uint8_t, headerBytes> out{};
  std::memcpy(out.data(), "RIFF", 4);
  put32(out, 4, 36 + dataBytes);
  std::memcpy(out.data() + 8, "WAVEfmt ", 8);
  put32(out, 16, 16);                          // format chunk size
  put16(out, 20, 1);                           // PCM
  put16(out, 22, 1);                           // mono
  put32(out, 24, WavWriter::sampleRate);
  put32(out, 28, WavWriter::sampleRate * 2);   // bytes per second
  put16(out, 32, 2);                           // bytes per frame
  put16(out, 34, 16);                          // bits per sample
  std::memcpy(out.data() + 36, "data", 4);
  put32(out, 40, dataBytes);
  return out;
}

}  // namespace

WavWriter::~WavWriter() {
  std::string ignored;
  finish(ignored);
}

bool WavWriter::open(const std::string& path, std::string& error) {
  if (file_ != nullptr) finish(error);
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  samples_ = 0;
  failed_ = false;
  tooLong_ = false;
  const auto bytes = header(0);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  return true;
}

void WavWriter::append(std::span<const std::int16_t> samples) {
  if (file_ == nullptr || failed_) return;
  std::array<std::uint8_t, 4096> buffer{};
  std::size_t done = 0;
  while (done < samples.size()) {
    if ((samples_ + 1) * 2 > maxDataBytes) {
      tooLong_ = true;
      return;
    }
    std::size_t used = 0;
    while (done < samples.size() && used < buffer.size() && (samples_ + 1) * 2 <= maxDataBytes) {
      const auto value = static_cast<std::uint16_t>(samples[done]);
      buffer[used++] = static_cast<std::uint8_t>(value & 0xFF);
      buffer[used++] = static_cast<std::uint8_t>(value >> 8);
      ++done;
      ++samples_;
    }
    if (std::fwrite(buffer.data(), 1, used, file_) != used) {
      failed_ = true;
      return;
    }
  }
}

bool WavWriter::finish(std::string& error) {
  if (file_ == nullptr) return true;
  const auto bytes = header(static_cast<std::uint32_t>(samples_ * 2));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
  }
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) {
    error = path_ + ": could not write the sound file";
    return false;
  }
  if (tooLong_) {
    error = path_ + ": sound file full (4 GiB); the rest of the sound was not written";
    return false;
  }
  return true;
}

}  // namespace host
