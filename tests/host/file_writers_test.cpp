#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/common/png_writer.h"
#include "host/common/wav_writer.h"
#include "tests/host/headless_fixture.h"
#include "tests/host/png_reader.h"

namespace {

using headless_test::ScratchFolder;

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngWriter, WritesAnIndexedPictureThatReadsBackWithItsPalette) {
  const ScratchFolder folder("png");
  constexpr int width = 7, height = 3;  // odd width: the last 4-bit pixel of a row shares its byte
  std::vector<std::uint8_t> indices(width * height);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 16);
  std::array<host::Rgb, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = host::Rgb{static_cast<std::uint8_t>(i * 16), 0x55, static_cast<std::uint8_t>(255 - i)};

  std::string error;
  const auto path = (folder / "picture.png").string();
  ASSERT_TRUE(host::writeIndexedPng(path, width, height, indices, palette, error)) << error;
  const test_png::IndexedPicture picture = test_png::read(path);
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.height, height);
  EXPECT_EQ(picture.indices, indices);
  EXPECT_EQ(picture.palette, palette);

  // The same picture gives the same bytes.
  const auto again = (folder / "again.png").string();
  ASSERT_TRUE(host::writeIndexedPng(again, width, height, indices, palette, error));
  EXPECT_EQ(fileBytes(path), fileBytes(again));
}

TEST(PngWriter, ReportsAFolderThatCannotBeWrittenAndAWrongSize) {
  std::string error;
  std::vector<std::uint8_t> indices(4);
  EXPECT_FALSE(host::writeIndexedPng("/nonexistent-folder/x.png", 2, 2, indices, {}, error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
  EXPECT_FALSE(host::writeIndexedPng("x.png", 3, 2, indices, {}, error));
}

TEST(WavWriter, WritesA16BitMono48kHzFileWithItsSizes) {
  const ScratchFolder folder("wav");
  const auto path = (folder / "sound.wav").string();
  host::WavWriter wav;
  std::string error;
  ASSERT_TRUE(wav.open(path, error)) << error;
  const std::int16_t first[] = {1, -1, 32767};
  const std::int16_t second[] = {-32768};
  wav.append(first);
  wav.append(second);
  ASSERT_TRUE(wav.finish(error)) << error;

  const std::vector<std::uint8_t> bytes = fileBytes(path);
  ASSERT_EQ(bytes.size(), 44u + 8u);
  auto u32 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 36 + 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);       // PCM
  EXPECT_EQ(u16(22), 1);       // mono
  EXPECT_EQ(u32(24), 48000);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(u32(40), 8);
  const std::vector<std::uint8_t> samples(bytes.begin() + 44, bytes.end());
  EXPECT_EQ(samples, (std::vector<std::uint8_t>{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
}

TEST(WavWriter, ReportsAFileThatCannotBeCreated) {
  host::WavWriter wav;
  std::string error;
  EXPECT_FALSE(wav.open("/nonexistent-folder/x.wav", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos);
}

}  // namespace
