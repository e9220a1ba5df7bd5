// SPDX-License-Identifier: MIT
// The speaker: a square wave at exactly 1 193 180 / divisor Hz, built from
// band-limited steps so that its aliases stay far below the tone, then shaped
// like a small speaker (a gentle low-pass and a DC blocker).
//
// Each edge of the wave is placed at its exact fractional time (the phase is
// kept in integers: a sample is 59659 phase units, half a period divisor x
// 1200 of them) and drawn as a windowed-sinc step spread over the samples
// around it. The steps need samples on both sides of an edge, so the output
// runs stepHalfWidth samples (0.5 ms) behind the tone changes; every change is
// delayed alike, so lengths and spacings stay exact.
//
// Nothing allocates after construction; render does a fixed amount of work
// per sample and per edge.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/timebase.h"

namespace console {

class SquareSynth {
 public:
  static constexpr int stepHalfWidth = 24;      // samples on each side of an edge
  static constexpr int stepOversampling = 256;  // table points per sample
  // Divisors below this give tones above about 20 kHz: silence.
  static constexpr std::uint16_t minAudibleDivisor = 60;
  static constexpr float toneAmplitude = 7800.0f;  // about a quarter of full scale

  SquareSynth();

  // A new tone from the next sample: the wave starts on a rising edge. The
  // tone already sounding continues unbroken if the divisor is the same.
  void startTone(std::uint16_t divisor);
  // The speaker falls silent from the next sample.
  void silence();

  void render(std::span<std::int16_t> out);
  // No tone, and what is left of the last one rounds to silence for good.
  bool quiet() const;
  // Quiet, and the filters' states so small that no sample to come can
  // differ by them (a float adds them to nothing it can hold): skipping
  // leaves the synthesis exactly where rendering would.
  bool settled() const;
  // Lets `frames` samples pass unheard: the tone keeps its phase, the speaker
  // rests.
  void skip(std::uint64_t frames);

 private:
  static constexpr std::int64_t unitsPerSample = host::timebase::timerPeriodsPerSampleNumerator;
  static constexpr std::int64_t unitsPerDivisorHalfPeriod = host::timebase::timerPeriodsPerSampleDenominator / 2;
  static constexpr std::size_t ringSize = 64;  // at least 2 x stepHalfWidth
  static constexpr std::size_t stepTableSize = 2 * stepHalfWidth * stepOversampling + 1;

  // Changes the level to `newLevel` at `lateBy` samples (0 <= lateBy < 1)
  // before the sample now being built.
  void addStep(float newLevel, double lateBy);
  float nextSample();

  // The band-limited unit step from -stepHalfWidth to +stepHalfWidth samples.
  std::array<float, stepTableSize> stepTable_{};
  // Samples being built, indexed by absolute output sample modulo ringSize.
  std::array<float, ringSize> pending_{};
  std::uint64_t outputSample_ = 0;  // the next sample to leave; built ones run stepHalfWidth ahead

  bool sounding_ = false;
  std::uint16_t divisor_ = 0;
  std::int64_t halfPeriodUnits_ = 0;
  // Phase units from the sample now being built to the next edge (<= 0: due).
  std::int64_t untilEdgeUnits_ = 0;
  float level_ = 0.0f;      // the level after every edge so far
  float nextLevel_ = 0.0f;  // the level the next edge goes to

  float lowPassCoefficient_ = 0.0f;
  float dcBlockerPole_ = 0.0f;
  float lowPassState_ = 0.0f;
  float dcLastInput_ = 0.0f;
  float dcLastOutput_ = 0.0f;
};

}  // namespace console
