// SPDX-License-Identifier: MIT
#include "console/sound/square_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace console {

namespace {

// The band-limiting kernel: a sinc with its cut-off a little below half the
// sample rate, under a Kaiser window, so that almost nothing above 24 kHz is
// left to fold back.
constexpr double kernelCutoff = 0.43;  // of the sample rate
constexpr double kaiserBeta = 9.0;
constexpr double speakerCutoffHz = 7000.0;
constexpr double dcBlockerCutoffHz = 10.0;
constexpr double sampleRateHz = static_cast<double>(host::timebase::sampleHz);

double besselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

double kernel(double x, double halfWidth) {
  const double ratio = x / halfWidth;
  if (ratio <= -1.0 || ratio >= 1.0) return 0.0;
  const double arg = 2.0 * kernelCutoff * x;
  const double sinc = arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
  const double window = besselI0(kaiserBeta * std::sqrt(1.0 - ratio * ratio)) / besselI0(kaiserBeta);
  return 2.0 * kernelCutoff * sinc * window;
}

}  // namespace

SquareSynth::SquareSynth() {
  // The step is the running integral of the kernel, normalised to end at 1.
  // Integrated by the midpoint rule on a grid twice as fine than the table.
  constexpr int fine = 2;
  const double halfWidth = stepHalfWidth;
  const double dx = 1.0 / (stepOversampling * fine);
  double sum = 0.0;
  stepTable_[0] = 0.0f;
  for (std::size_t i = 1; i < stepTableSize; ++i) {
    for (int k = 0; k < fine; ++k) {
      const double x = -halfWidth + (static_cast<double>((i - 1) * fine + k) + 0.5) * dx;
      sum += kernel(x, halfWidth) * dx;
    }
    stepTable_[i] = static_cast<float>(sum);
  }
  for (float& value : stepTable_) value = static_cast<float>(value / sum);
  lowPassCoefficient_ = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * speakerCutoffHz / sampleRateHz));
  dcBlockerPole_ = static_cast<float>(1.0 - 2.0 * std::numbers::pi * dcBlockerCutoffHz / sampleRateHz);
}

void SquareSynth::startTone(std::uint16_t divisor) {
  if (divisor < minAudibleDivisor) {
    silence();
    return;
  }
  if (sounding_ && divisor == divisor_) return;
  sounding_ = true;
  divisor_ = divisor;
  halfPeriodUnits_ = std::int64_t{divisor} * unitsPerDivisorHalfPeriod;
  nextLevel_ = toneAmplitude;
  untilEdgeUnits_ = 0;  // a rising edge on the next sample
}

void SquareSynth::silence() {
  if (level_ != 0.0f) addStep(0.0f, 0.0);
  sounding_ = false;
  divisor_ = 0;
}

void SquareSynth::addStep(float newLevel, double lateBy) {
  const float height = newLevel - level_;
  level_ = newLevel;
  if (height == 0.0f) return;
  // The sample now being built is outputSample_ + stepHalfWidth; the step's
  // samples run from stepHalfWidth before it to stepHalfWidth - 1 after it.
  const double position = lateBy * stepOversampling;
  const int whole = static_cast<int>(position);
  const float fraction = static_cast<float>(position - whole);
  std::size_t slot = outputSample_ % ringSize;
  for (int j = 0; j < 2 * stepHalfWidth; ++j) {
    const std::size_t index = static_cast<std::size_t>(j * stepOversampling + whole);
    const float a = stepTable_[index];
    const float b = stepTable_[index + 1];
    float value = a + fraction * (b - a);
    // From the edge's own sample on, the plain level (added below) carries
    // the step; only the difference from it is spread here.
    if (j >= stepHalfWidth) value -= 1.0f;
    pending_[slot] += height * value;
    slot = (slot + 1) % ringSize;
  }
}

float SquareSynth::nextSample() {
  if (sounding_) {
    while (untilEdgeUnits_ <= 0) {
      const double lateBy = static_cast<double>(-untilEdgeUnits_) / unitsPerSample;
      const float target = nextLevel_;
      nextLevel_ = -nextLevel_;
      addStep(target, lateBy);
      untilEdgeUnits_ += halfPeriodUnits_;
    }
    untilEdgeUnits_ -= unitsPerSample;
  }
  pending_[(outputSample_ + stepHalfWidth) % ringSize] += level_;

  const std::size_t slot = outputSample_ % ringSize;
  const float built = pending_[slot];
  pending_[slot] = 0.0f;
  ++outputSample_;

  lowPassState_ += lowPassCoefficient_ * (built - lowPassState_);
  const float blocked = lowPassState_ - dcLastInput_ + dcBlockerPole_ * dcLastOutput_;
  dcLastInput_ = lowPassState_;
  dcLastOutput_ = blocked;
  return blocked;
}

void SquareSynth::render(std::span<std::int16_t> out) {
  for (std::int16_t& sample : out) {
    const float value = std::clamp(nextSample(), -32767.0f, 32767.0f);
    sample = static_cast<std::int16_t>(std::lrint(value));
  }
}

bool SquareSynth::quiet() const {
  // The filters only decay from here; below these the output stays 0.
  constexpr float negligible = 0.1f;
  if (sounding_ || level_ != 0.0f) return false;
  if (std::fabs(lowPassState_) >= negligible || std::fabs(dcLastInput_) >= negligible ||
      std::fabs(dcLastOutput_) >= negligible) {
    return false;
  }
  return std::all_of(pending_.begin(), pending_.end(), [](float value) { return value == 0.0f; });
}

bool SquareSynth::settled() const {
  // Below 1e-30 a state is lost in any sum with a value that can round to
  // a sample other than 0 (its float carries 24 bits), so setting it to 0,
  // as skip does, changes no sample; the filters decay there within about a
  // second of silence (the DC blocker's state may rest at a subnormal).
  constexpr float vanishing = 1e-30f;
  if (sounding_ || level_ != 0.0f) return false;
  if (std::fabs(lowPassState_) >= vanishing || std::fabs(dcLastInput_) >= vanishing ||
      std::fabs(dcLastOutput_) >= vanishing) {
    return false;
  }
  return std::all_of(pending_.begin(), pending_.end(), [](float value) { return value == 0.0f; });
}

void SquareSynth::skip(std::uint64_t frames) {
  if (frames == 0) return;
  outputSample_ += frames;
  pending_.fill(0.0f);
  lowPassState_ = dcLastInput_ = dcLastOutput_ = 0.0f;
  level_ = 0.0f;
  if (!sounding_) return;
  // Keep the tone's phase: count the edges that went by unheard (in 128
  // bits: a skip may span any stretch of time).
  using Wide = __int128;
  Wide untilEdge = Wide(untilEdgeUnits_) - Wide(frames) * unitsPerSample;
  if (untilEdge <= 0) {
    const Wide edges = -untilEdge / halfPeriodUnits_ + 1;
    untilEdge += edges * halfPeriodUnits_;
    if (edges % 2 != 0) nextLevel_ = -nextLevel_;
  }
  untilEdgeUnits_ = static_cast<std::int64_t>(untilEdge);
}

}  // namespace console
