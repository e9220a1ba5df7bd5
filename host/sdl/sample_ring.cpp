// SPDX-License-Identifier: MIT
#include "host/sdl/sample_ring.h"

#include <algorithm>

namespace host::sdl {

namespace {

// Passes 16-bit samples between two threads through a power-of-two buffer. Both positions only
// grow and are masked just to pick a slot, so their difference is the number waiting, and a full
// ring is never mistaken for an empty one. The producer stores only the write position, the
// consumer only the read position.
std::size_t powerOfTwoAtLeast(std::size_t value) {
  std::size_t size = 1;
  while (size < value) size <<= 1;
  return size;
}

}  // namespace

SampleRing::SampleRing(std::size_t capacity)
    : buffer_(powerOfTwoAtLeast(std::max<std::size_t>(capacity, 2))), mask_(buffer_.size() - 1) {}

void SampleRing::write(std::span<const std::int16_t> samples) {
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  // Pairs with the consumer's release store: a slot counts as free only once its sample has been
  // copied out.
  const std::uint64_t used = written - read_.load(std::memory_order_acquire);
  const std::size_t room = buffer_.size() - static_cast<std::size_t>(used);
  const std::size_t count = std::min(room, samples.size());
  for (std::size_t i = 0; i < count; ++i) buffer_[(written + i) & mask_] = samples[i];
  // Stored after the copy, so a consumer that sees the new position also sees the samples before
  // it.
  written_.store(written + count, std::memory_order_release);
  if (count < samples.size()) lost_.fetch_add(samples.size() - count, std::memory_order_relaxed);
}

std::size_t SampleRing::read(std::span<std::int16_t> out) {
  const std::uint64_t done = read_.load(std::memory_order_relaxed);
  const std::uint64_t available = written_.load(std::memory_order_acquire) - done;
  const std::size_t count = std::min<std::size_t>(out.size(), static_cast<std::size_t>(available));
  for (std::size_t i = 0; i < count; ++i) out[i] = buffer_[(done + i) & mask_];
  read_.store(done + count, std::memory_order_release);
  return count;
}

void SampleRing::keepNewest(std::size_t kept) {
  const std::uint64_t done = read_.load(std::memory_order_relaxed);
  const std::uint64_t available = written_.load(std::memory_order_acquire) - done;
  // With 10 waiting and 4 kept, the read position moves on by 6.
  if (available > kept) read_.store(done + (available - kept), std::memory_order_release);
}

}  // namespace host::sdl
