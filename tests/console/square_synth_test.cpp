// SPDX-License-Identifier: MIT
// The speaker's sound, measured from rendered samples: tone lengths, pitch,
// aliases, silence and level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "console/sound/sample_clock.h"
#include "console/sound/square_synth.h"
#include "sound_test_support.h"

namespace {

using sound_testing::SoundUnderTest;

constexpr double samplesPerTick = 4915200.0 / 59659.0;

std::vector<std::int16_t> render(SoundUnderTest& s, std::size_t frames) {
  std::vector<std::int16_t> out(frames);
  // In pieces of an audio callback's size, as a host would ask for them.
  for (std::size_t at = 0; at < frames; at += 512) {
    s.sound.render(std::span(out).subspan(at, std::min<std::size_t>(512, frames - at)));
  }
  return out;
}

double plateau(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  std::vector<int> magnitudes;
  for (std::size_t i = from; i < to; ++i) magnitudes.push_back(std::abs(samples[i]));
  std::nth_element(magnitudes.begin(), magnitudes.begin() + magnitudes.size() / 2, magnitudes.end());
  return magnitudes[magnitudes.size() / 2];
}

TEST(SoundSynthesis, AToneOfOneClockTickIsThirtyThreePlayerTicksAtItsExactPitch) {
  SoundUnderTest s;
  s.sound.advance(1000);
  s.sound.playTone(1200, 1.0f);  // divisor 994: 1200.38 Hz, from tick 13 (sample 1072)
  const std::vector<std::int16_t> out = render(s, 6000);

  const double level = plateau(out, 1500, 3500);
  const double threshold = level / 2;
  std::size_t first = 0;
  while (std::abs(out[first]) < threshold) ++first;
  std::size_t last = out.size() - 1;
  while (std::abs(out[last]) < threshold) --last;
  const auto crossing = [&](std::size_t below, std::size_t above) {
    const double a = std::abs(out[below]);
    const double b = std::abs(out[above]);
    return below + (threshold - a) / (b - a) * (static_cast<double>(above) - below);
  };
  const double onset = crossing(first - 1, first);
  const double offset = crossing(last + 1, last);
  EXPECT_NEAR(offset - onset, 33 * samplesPerTick, 1.0);
  // Every change is delayed alike by the band-limited steps.
  const double toneSample = console::SampleClock::sampleOfTick(13) - 1000.0;
  EXPECT_NEAR(onset, toneSample + console::SquareSynth::stepHalfWidth, 1.5);

  std::vector<double> rising;
  for (std::size_t i = first + 100; i + 100 < last; ++i) {
    if (out[i] < 0 && out[i + 1] >= 0) {
      rising.push_back(i + static_cast<double>(-out[i]) / (out[i + 1] - out[i]));
    }
  }
  ASSERT_GT(rising.size(), 50u);
  const double hz = 48000.0 * (rising.size() - 1) / (rising.back() - rising.front());
  EXPECT_NEAR(hz, 1200.0, 1200.0 * 0.005);
  EXPECT_NEAR(hz, 1193180.0 / 994, 0.2) << "the pitch is exact, not whole-sample periods";

  const double peak = *std::max_element(out.begin(), out.end());
  EXPECT_GT(peak, 0.2 * 32768);
  EXPECT_LT(peak, 0.3 * 32768);
}

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// The strongest component that is neither a harmonic of the tone nor DC, in
// dB below the fundamental.
double worstAliasDb(int divisor, const std::vector<std::int16_t>& out, std::size_t from) {
  constexpr std::size_t n = 32768;
  constexpr double binHz = 48000.0 / n;
  std::vector<std::complex<double>> spectrum(n);
  for (std::size_t i = 0; i < n; ++i) {
    // 4-term Blackman-Harris: side lobes 92 dB down.
    const double x = 2 * std::numbers::pi * i / n;
    const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    spectrum[i] = out[from + i] * window;
  }
  fft(spectrum);
  const double f0 = 1193180.0 / divisor;
  const auto nearHarmonic = [&](double hz) {
    const double nearest = std::round(hz / f0);
    return nearest >= 1 && std::abs(hz - nearest * f0) <= 4.5 * binHz;
  };
  double fundamental = 0;
  double worst = 0;
  for (std::size_t k = 8; k < n / 2; ++k) {
    const double hz = k * binHz;
    const double magnitude = std::abs(spectrum[k]);
    if (std::abs(hz - f0) <= 4.5 * binHz) fundamental = std::max(fundamental, magnitude);
    // Harmonics of a square wave below half the sample rate are the tone;
    // anything else, even harmonics included, counts against it.
    const double harmonic = std::round(hz / f0);
    const bool oddHarmonic = nearHarmonic(hz) && static_cast<long>(harmonic) % 2 == 1;
    if (!oddHarmonic) worst = std::max(worst, magnitude);
  }
  return 20 * std::log10(worst / fundamental);
}

TEST(SoundSynthesis, AliasesStaySixtyDecibelsBelowTheTone) {
  for (const int hz : {440, 1200, 3000, 4990}) {
    SCOPED_TRACE(hz);
    SoundUnderTest s;
    s.sound.playTone(hz, 40.0f);  // 880 ticks, 72 500 samples
    const std::vector<std::int16_t> out = render(s, 60000);
    const double db = worstAliasDb(1193180 / hz, out, 20000);
    EXPECT_LT(db, -60.0);
  }
}

// The amplitude of the tone's fundamental in `out` from `from` on, by its
// correlation with the exact frequency under a Blackman-Harris window.
double fundamentalAmplitude(int divisor, const std::vector<std::int16_t>& out, std::size_t from) {
  constexpr std::size_t n = 32768;
  const double omega = 2 * std::numbers::pi * (1193180.0 / divisor) / 48000.0;
  std::complex<double> sum = 0;
  double weights = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * i / n;
    const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    sum += out[from + i] * window * std::polar(1.0, -omega * static_cast<double>(i));
    weights += window;
  }
  return 2 * std::abs(sum) / weights;
}

// The small speaker's low-pass: a tone's fundamental loses what a one-pole
// filter at 7 kHz takes, measured against a 400 Hz tone.
TEST(SoundSynthesis, TheSpeakerRollsOffHighTonesAsAOnePoleFilterAtSevenKilohertz) {
  const auto amplitudeOf = [](int hz) {
    SoundUnderTest s;
    s.sound.playTone(hz, 40.0f);
    const std::vector<std::int16_t> out = render(s, 60000);
    return fundamentalAmplitude(1193180 / hz, out, 20000);
  };
  const double reference = amplitudeOf(400);
  // The tone's frequency asked for, and the fundamental's level against
  // 400 Hz in dB.
  const std::pair<int, double> cases[] = {{2000, -0.30}, {5000, -1.63}, {7000, -2.71}, {10000, -4.23}};
  for (const auto& [hz, db] : cases) {
    SCOPED_TRACE(hz);
    EXPECT_NEAR(20 * std::log10(amplitudeOf(hz) / reference), db, 0.2);
  }
}

TEST(SoundSynthesis, SilentEntriesAndTonesAboveHearingAreSilent) {
  for (const int hz : {0, 25000}) {
    SCOPED_TRACE(hz);
    SoundUnderTest s;
    s.sound.playTone(hz, 5.0f);
    const std::vector<std::int16_t> out = render(s, 20000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t x) { return x == 0; }));
  }
}

TEST(SoundSynthesis, RenderAndAdvanceRunTheSameTicks) {
  SoundUnderTest heard;
  SoundUnderTest unheard;
  for (SoundUnderTest* s : {&heard, &unheard}) s->sound.playMusic("MB T200 L16 CDEFGAB>C");
  render(heard, 40000);
  for (int i = 0; i < 40000 / 500; ++i) unheard.sound.advance(500);
  ASSERT_EQ(heard.log.events.size(), 17u);  // 8 notes and the idle
  ASSERT_EQ(unheard.log.events.size(), heard.log.events.size());
  for (std::size_t i = 0; i < heard.log.events.size(); ++i) {
    EXPECT_EQ(heard.log.events[i].tick, unheard.log.events[i].tick);
    EXPECT_EQ(heard.log.events[i].entry, unheard.log.events[i].entry);
  }
}

// However long a stretch of time, it passes in one step where nothing
// happens: the same ticks as in small steps, and the clock still right after
// thousands of years of silence.
TEST(SoundSynthesis, AnyStretchOfTimePassesInOneStep) {
  SoundUnderTest steps;
  SoundUnderTest oneGo;
  for (SoundUnderTest* s : {&steps, &oneGo}) s->sound.playMusic("MB T32 L1 C P1 ML C");
  steps.runUntilQuiet();
  constexpr std::uint64_t stretch = 1ULL << 59;  // about 380 000 years of samples
  oneGo.sound.advance(stretch);
  ASSERT_EQ(oneGo.log.events.size(), steps.log.events.size());
  for (std::size_t i = 0; i < steps.log.events.size(); ++i) {
    EXPECT_EQ(oneGo.log.events[i].tick, steps.log.events[i].tick);
    EXPECT_EQ(oneGo.log.events[i].entry, steps.log.events[i].entry);
  }
  oneGo.sound.playMusic("C");
  oneGo.sound.advance(1000);
  // A tick is 2048 / 1193180 s; the sample rate 48 kHz.
  const long double ticksBefore = static_cast<long double>(stretch) / 48000 * 1193180 / 2048;
  const auto tick = static_cast<long double>(oneGo.log.events.back().tick);
  EXPECT_NEAR(tick, ticksBefore, 2.0L);
}

// Idle: nothing sounds, nothing is queued, and all that is left of the last
// tone rounds to silence; from then on render gives only zeros.
TEST(SoundSynthesis, IsIdleOnceTheLastToneHasDiedAway) {
  SoundUnderTest s;
  EXPECT_TRUE(s.sound.idle());
  s.sound.playMusic("MB L16 CD");
  EXPECT_FALSE(s.sound.idle());  // queued
  std::vector<std::int16_t> out = render(s, 4800);
  EXPECT_FALSE(s.sound.idle());  // sounding
  bool becameIdle = false;
  for (int i = 0; i < 100 && !becameIdle; ++i) {
    out = render(s, 512);
    becameIdle = s.sound.idle();
  }
  ASSERT_TRUE(becameIdle);
  out = render(s, 48000);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t x) { return x == 0; }));
  EXPECT_TRUE(s.sound.idle());
}

}  // namespace
