// SPDX-License-Identifier: MIT
// A lock-free ring of samples between one producer (the game's thread) and
// one consumer (the audio thread). The producer never waits: samples that do
// not fit are counted as lost.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace host::sdl {

class SampleRing {
 public:
  // `capacity` is rounded up to a power of two.
  explicit SampleRing(std::size_t capacity);

  // Producer side.
  void write(std::span<const std::int16_t> samples);
  // Consumer side: copies up to out.size() samples; returns how many.
  std::size_t read(std::span<std::int16_t> out);
  // Consumer side: drops all but the newest `kept` samples waiting.
  void keepNewest(std::size_t kept);
  // Either side: how many samples wait.
  std::size_t waiting() const {
    return static_cast<std::size_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
  }
  // Producer side: how many samples were written since the ring was made.
  std::uint64_t written() const { return written_.load(std::memory_order_relaxed); }
  // Either side: whether no sample waits.
  bool empty() const { return written_.load(std::memory_order_acquire) == read_.load(std::memory_order_acquire); }
  // Samples dropped because the ring was full.
  std::uint64_t lost() const { return lost_.load(std::memory_order_relaxed); }

 private:
  std::vector<std::int16_t> buffer_;
  std::size_t mask_;
  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> read_{0};
  std::atomic<std::uint64_t> lost_{0};
};

}  // namespace host::sdl
