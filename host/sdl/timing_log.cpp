// SPDX-License-Identifier: MIT
#include "host/sdl/timing_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace host::sdl {

namespace {

// Measures start-up, picture, key and sound delays and prints them to standard error, doing
// nothing unless enabled_ is set. Delays are differences between Clock times, while the realtime
// figures come from the system's wall clock. Two measurements span calls: firstPicture must run
// before firstFrameShown, which subtracts its stored time, and keyArrived queues times that
// keyTaken removes in the same order. New pictures are reported only up to this limit, so a long
// run does not flood the log.
constexpr int picturesToTime = 10;

// Fractions of a microsecond are cut off; callers divide by 1000.0, so 1234 us prints as 1.2 ms.
long long microsecondsBetween(TimingLog::Clock::time_point from, TimingLog::Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

}  // namespace

bool TimingLog::wanted() {
  const char* timing = std::getenv("PERIWOXS_SDL_TIMING");
  // Only the exact value "1" turns timing on; an unset variable, "true" or "01" leaves it off.
  return timing != nullptr && std::strcmp(timing, "1") == 0;
}

long long TimingLog::realtimeNow_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

double TimingLog::msSinceStart(Clock::time_point at) const { return microsecondsBetween(started_, at) / 1000.0; }

void TimingLog::startupStep(const char* step, long long realtime_ns) const {
  if (enabled_) std::fprintf(stderr, "timing: start-up %s (realtime %lld ns)\n", step, realtime_ns);
}

void TimingLog::reached(const char* what) const {
  if (enabled_) std::fprintf(stderr, "timing: %s %.1f ms after start\n", what, msSinceStart(Clock::now()));
}

void TimingLog::firstPicture() {
  if (!enabled_) return;
  // Stored as a bare tick count, which firstFrameShown rebuilds through the same Clock::duration,
  // so no unit is converted.
  firstPictureAt_.store(Clock::now().time_since_epoch().count());
  startupStep("program's first picture");
}

void TimingLog::pictureMade() {
  if (!enabled_ || picturesTimed_ >= picturesToTime) return;
  ++picturesTimed_;
  std::fprintf(stderr, "timing: new picture %.1f ms after start\n", msSinceStart(Clock::now()));
}

void TimingLog::firstFrameShown() const {
  if (!enabled_) return;
  const auto now = Clock::now();
  const Clock::time_point presented{Clock::duration{firstPictureAt_.load()}};
  std::fprintf(stderr,
               "timing: first frame shown %.1f ms after start, %.1f ms after the program presented it "
               "(realtime %lld ns)\n",
               msSinceStart(now), microsecondsBetween(presented, now) / 1000.0, realtimeNow_ns());
}

void TimingLog::keyArrived() {
  // A PC BIOS keyboard buffer holds 15 keys. A further arrival while 15 are pending is not
  // recorded, which also bounds the list.
  constexpr std::size_t bufferedKeys = 15;
  if (enabled_ && keyArrivals_.size() < bufferedKeys) keyArrivals_.push_back(Clock::now());
}

void TimingLog::keyTaken(BiosKey key) {
  if (!enabled_ || keyArrivals_.empty()) return;
  // Keys are paired by order alone, not by code: the oldest arrival is taken to be this key's.
  const Clock::time_point arrival = keyArrivals_.front();
  keyArrivals_.pop_front();
  std::fprintf(stderr, "timing: key %u/%u taken %lld us after it arrived\n", key.charCode, key.scanCode,
               microsecondsBetween(arrival, Clock::now()));
  std::fprintf(stderr, "timing: key arrived %.1f ms after start\n", msSinceStart(arrival));
}

void TimingLog::sound(Clock::duration lead, Clock::duration leastInHand, std::uint64_t shortSamples,
                      std::uint64_t droppedSamples, std::uint64_t buffers) const {
  if (!enabled_ || buffers == 0) return;
  // A floating-point duration keeps the fraction, so 2500 us gives 2.5 ms rather than 2.
  const auto ms = [](Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); };
  std::fprintf(stderr,
               "timing: sound %.0f ms behind, %.1f ms in hand at least, %llu samples short, %llu dropped, "
               "%llu buffers\n",
               ms(lead), ms(leastInHand), static_cast<unsigned long long>(shortSamples),
               static_cast<unsigned long long>(droppedSamples), static_cast<unsigned long long>(buffers));
}

}  // namespace host::sdl
