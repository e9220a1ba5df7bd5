// SPDX-License-Identifier: MIT
// The SDL2 host's pacing and sound plumbing: the running deadline of passes,
// the sample ring to the WAV writer, and the output level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/audio_output.h"
#include "host/sdl/pass_deadline.h"
#include "host/sdl/sample_ring.h"
#include "host/sdl/screenshot.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;

TEST(SdlPassDeadline, ConsecutivePassesKeepTheirPaceAndABreakStartsAfresh) {
  const SteadyTime t0 = SteadyTime{} + 10s;
  PassDeadline deadline;
  EXPECT_EQ(deadline.next(t0, 5ms), t0 + 5ms);
  // Woken a little late: the next pass still counts from the last deadline.
  EXPECT_EQ(deadline.next(t0 + 5ms + 300us, 1ms), t0 + 6ms);
  EXPECT_EQ(deadline.next(t0 + 6ms + 2ms, 10ms), t0 + 16ms);
  // Back early (no sleep needed yet): still counts on.
  EXPECT_EQ(deadline.next(t0 + 15ms, 0ms), t0 + 16ms);
  // Back after a longer break (the program drew or polled): from now.
  EXPECT_EQ(deadline.next(t0 + 16ms + 2001us, 3ms), t0 + 21ms + 1us);
  // A huge count does not overflow into the past.
  EXPECT_GT(deadline.next(t0 + 30s, std::chrono::microseconds::max()), t0 + 30s);
}

TEST(SdlSampleRing, CarriesSamplesInOrderAndCountsWhatDidNotFit) {
  SampleRing ring(6);  // rounded up to 8
  std::vector<std::int16_t> samples(5);
  std::iota(samples.begin(), samples.end(), 1);
  ring.write(samples);
  std::vector<std::int16_t> out(3);
  ASSERT_EQ(ring.read(out), 3u);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1, 2, 3}));
  ring.write(samples);  // wraps around; 7 held
  ring.write(samples);  // only one fits
  EXPECT_EQ(ring.lost(), 4u);
  std::vector<std::int16_t> rest(20);
  ASSERT_EQ(ring.read(rest), 8u);
  EXPECT_EQ(std::vector<std::int16_t>(rest.begin(), rest.begin() + 8),
            (std::vector<std::int16_t>{4, 5, 1, 2, 3, 4, 5, 1}));
  EXPECT_EQ(ring.read(rest), 0u);
}

TEST(SdlSampleRing, OneWriterAndOneReaderOnTwoThreadsKeepEverySampleInOrder) {
  constexpr int total = 200000;
  SampleRing ring(total);
  std::thread writer([&] {
    std::vector<std::int16_t> block(500);
    for (int start = 0; start < total; start += 500) {
      for (int i = 0; i < 500; ++i) block[i] = static_cast<std::int16_t>((start + i) % 30000);
      ring.write(block);
    }
  });
  std::vector<std::int16_t> out(777);
  int received = 0;
  bool inOrder = true;
  while (received < total) {
    const std::size_t got = ring.read(out);
    for (std::size_t i = 0; i < got; ++i) inOrder = inOrder && out[i] == (received + static_cast<int>(i)) % 30000;
    received += static_cast<int>(got);
  }
  writer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(received, total);
  EXPECT_EQ(ring.lost(), 0u);
}

TEST(SdlOutputLevel, VolumeScalesAndMuteSilences) {
  const struct {
    OutputLevel level;
    std::vector<std::int16_t> expected;
  } cases[] = {
      {{100, false}, {1000, -32768, 32767, -3}},
      {{50, false}, {500, -16384, 16383, -1}},
      {{0, false}, {0, 0, 0, 0}},
      {{100, true}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<std::int16_t> samples{1000, -32768, 32767, -3};
    applyLevel(samples, c.level);
    EXPECT_EQ(samples, c.expected) << c.level.volumePercent << " " << c.level.mute;
  }
}

TEST(SdlScreenshot, NamesCountUpWithLeadingZeros) {
  EXPECT_EQ(screenshotFileName(1), "screenshot-0001.png");
  EXPECT_EQ(screenshotFileName(42), "screenshot-0042.png");
  EXPECT_EQ(screenshotFileName(9999), "screenshot-9999.png");
}

TEST(SdlScreenshot, ANewScreenshotNeverReplacesAnEarlierFile) {
  namespace fs = std::filesystem;
  const fs::path before = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / ("sdl_screenshot_test_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  std::ofstream(folder / "screenshot-0001.png") << "keep";

  const std::vector<std::uint8_t> indices(static_cast<std::size_t>(Frame::width) * Frame::height, 3);
  std::array<Rgb, 16> palette{};
  palette[3] = Rgb{0, 170, 170};
  std::string name;
  std::string error;
  const bool saved = saveScreenshot(indices, palette, name, error);
  std::ifstream kept(folder / "screenshot-0001.png");
  const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  std::ifstream written(folder / "screenshot-0002.png", std::ios::binary);
  char signature[8] = {};
  written.read(signature, sizeof signature);
  const bool pageWritten = fs::file_size(folder / "screenshot-0002-page.png") > 0;

  fs::current_path(before);
  fs::remove_all(folder);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(name, "screenshot-0002.png");
  EXPECT_EQ(keptText, "keep");
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_TRUE(pageWritten);
}

TEST(SdlScreenshot, TheViewedPictureIsTheMonitorsFourByThreeAndSharp) {
  // A page of colour 1 with one white column (x 10) and one white row (y 100).
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(Frame::width) * Frame::height, 1);
  for (int y = 0; y < Frame::height; ++y) indices[static_cast<std::size_t>(y) * Frame::width + 10] = 15;
  for (int x = 0; x < Frame::width; ++x) indices[100u * Frame::width + static_cast<std::size_t>(x)] = 15;
  std::array<Rgb, 16> palette{};
  palette[1] = Rgb{0, 0, 170};
  palette[15] = Rgb{255, 255, 255};
  const std::vector<Rgb> viewed = viewedPicture(indices, palette);
  ASSERT_EQ(viewed.size(), static_cast<std::size_t>(viewedWidth) * viewedHeight);
  auto at = [&](int x, int y) { return viewed[static_cast<std::size_t>(y) * viewedWidth + x]; };
  // Columns: exactly two wide, no blur.
  EXPECT_EQ(at(19, 5), (Rgb{0, 0, 170}));
  EXPECT_EQ(at(20, 5), (Rgb{255, 255, 255}));
  EXPECT_EQ(at(21, 5), (Rgb{255, 255, 255}));
  EXPECT_EQ(at(22, 5), (Rgb{0, 0, 170}));
  // Row 100 covers output rows 274.3 .. 277.0: three whole rows of white
  // inside, a shared edge row above it, plain blue beyond.
  EXPECT_EQ(at(600, 272), (Rgb{0, 0, 170}));
  EXPECT_EQ(at(600, 275), (Rgb{255, 255, 255}));
  EXPECT_EQ(at(600, 276), (Rgb{255, 255, 255}));
  EXPECT_EQ(at(600, 278), (Rgb{0, 0, 170}));
  const Rgb edge = at(600, 274);
  EXPECT_GT(edge.r, 0);
  EXPECT_LT(edge.r, 255);
  // Every page pixel keeps its share: the white row's brightness is 960/350 rows.
  long sum = 0;
  for (int y = 0; y < viewedHeight; ++y) sum += at(600, y).r;
  EXPECT_NEAR(static_cast<double>(sum) / 255.0, 960.0 / 350.0, 0.02);
}

}  // namespace
}  // namespace host::sdl
