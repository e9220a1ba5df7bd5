// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "host/common/png_writer.h"
#include "host/common/wav_writer.h"
#include "host/common/whole_file.h"
#include "tests/host/headless_fixture.h"
#include "tests/host/png_reader.h"

namespace {

using headless_test::ScratchFolder;

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty vector here, not an error, so callers check the
  // size before they index.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngWriter, WritesAnIndexedPictureThatReadsBackWithItsPalette) {
  const ScratchFolder folder("png");
  constexpr int width = 7, height = 3;  // odd width: the last 4-bit pixel of a row shares its byte
  std::vector<std::uint8_t> indices(width * height);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 16);
  std::array<host::Rgb, 16> palette{};
  for (int i = 0; i < 16; ++i)
    palette[i] = host::Rgb{static_cast<std::uint8_t>(i * 16), 0x55, static_cast<std::uint8_t>(255 - i)};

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
  // Four indices fill 2x2, but 3x2 needs six, so the count itself must be refused.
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
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 1);  // mono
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

// A file-size limit for this process (as `ulimit -f` sets it) while it
// lives: writes past it fail with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write returns
    // an error that the code under test can report.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Just the soft limit goes down. An unprivileged process may raise it again up to the hard
    // limit, which the destructor relies on.
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so the signal is still ignored for as long as the low limit
    // holds.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

// A picture that compresses badly, so that its PNG runs well past 2 KiB.
std::vector<std::uint8_t> noisyPicture() {
  std::vector<std::uint8_t> indices(640 * 350);
  std::uint32_t state = 12345;
  for (std::uint8_t& index : indices) {
    state = state * 1103515245u + 12345u;
    // The top four bits give an index from 0 to 15; the low bits of such a generator repeat after
    // a short period and would compress well. The fixed seed makes the picture the same on each
    // run.
    index = static_cast<std::uint8_t>(state >> 28);
  }
  return indices;
}

// Each file appears whole or not at all: a write that fails half-way leaves
// neither a cut-off file nor its temporary behind, and an earlier file of
// that name stays as it was.
TEST(WholeFiles, AWriteThatFailsHalfWayLeavesNoBrokenFile) {
  const ScratchFolder folder("whole");
  const std::vector<std::uint8_t> picture = noisyPicture();
  const std::string big(10000, 'x');
  struct Writer {
    const char* name;
    std::function<bool(const std::string&, std::string&)> write;
  };
  const std::vector<Writer> writers = {
      {"picture.png", [&](const std::string& path,
                          std::string& error) { return host::writeIndexedPng(path, 640, 350, picture, {}, error); }},
      {"cells.txt",
       [&](const std::string& path, std::string& error) {
         host::WholeFile file;
         if (!file.open(path, error)) return false;
         file.write(big);
         return file.commit(error);
       }},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    const std::string path = (folder / writer.name).string();
    std::ofstream(path) << "earlier";
    std::string error;
    {
      const FileSizeLimit limit(2048);
      EXPECT_FALSE(writer.write(path, error));
    }
    EXPECT_NE(error.find(writer.name), std::string::npos) << error;
    EXPECT_EQ(headless_test::fileText(path), "earlier");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    ASSERT_TRUE(writer.write(path, error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 2048u);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  }
}

// The header always says what the file holds: after every append, and when
// a write fails half-way (the file then ends at its last whole sample).
TEST(WavWriter, TheHeaderMatchesTheFileAlsoWhenAWriteFails) {
  const ScratchFolder folder("wav_limit");
  const auto path = (folder / "sound.wav").string();
  auto sizesMatch = [&] {
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    if (bytes.size() < 44) return ::testing::AssertionFailure() << "only " << bytes.size() << " bytes";
    auto u32 = [&](std::size_t at) {
      return static_cast<std::uint64_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                        static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    if (u32(40) != bytes.size() - 44 || u32(4) != bytes.size() - 8 || bytes.size() % 2 != 0) {
      return ::testing::AssertionFailure()
             << "header says " << u32(40) << " data bytes, the file has " << bytes.size() - 44;
    }
    return ::testing::AssertionSuccess();
  };
  host::WavWriter wav;
  std::string error;
  const std::vector<std::int16_t> samples(1001, 7);  // an odd byte count past the limit
  {
    const FileSizeLimit limit(4097);
    ASSERT_TRUE(wav.open(path, error)) << error;
    wav.append(std::span(samples).first(10));
    EXPECT_TRUE(sizesMatch()) << "while the file is written";
    for (int i = 0; i < 5; ++i) wav.append(samples);
    EXPECT_FALSE(wav.accepting());
    EXPECT_FALSE(wav.finish(error));
  }
  EXPECT_TRUE(sizesMatch());
  EXPECT_EQ(std::filesystem::file_size(path), 4096u);
  EXPECT_NE(error.find("sound.wav"), std::string::npos);
  EXPECT_NE(error.find("the file holds its first 0.04 s"), std::string::npos) << error;
}

TEST(WavWriter, AFileWhoseHeaderCannotBeWrittenIsReportedAtOnce) {
  host::WavWriter wav;
  std::string error;
  // /dev/full can be opened, but writes to it fail for lack of space. Since open must already
  // report this, the header has to be written out there.
  EXPECT_FALSE(wav.open("/dev/full", error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  // Cleaning up after the failure must not remove the path, which here is a device and not a file
  // of the writer's own.
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

// A recording over a file that is there already: the old file stays as it
// was until the new one is whole, also when a write fails part way; a link
// to it stays a link, and the file it leads to is the one replaced.
TEST(WavWriter, AnEarlierFileStaysUntilTheNewOneIsWhole) {
  const ScratchFolder folder("wav_replace");
  const auto path = (folder / "sound.wav").string();
  const auto link = (folder / "link.wav").string();
  std::filesystem::create_symlink("sound.wav", link);
  const std::vector<std::int16_t> samples(4000, 7);
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "a write fails" : "all is written");
    std::ofstream(path) << "earlier";
    host::WavWriter wav;
    std::string error;
    {
      const FileSizeLimit limit(fails ? 4096 : RLIM_INFINITY);
      ASSERT_TRUE(wav.open(link, error)) << error;
      wav.append(samples);
      EXPECT_EQ(headless_test::fileText(path), "earlier") << "while the new file is written";
      EXPECT_EQ(wav.finish(error), !fails);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    if (fails) {
      EXPECT_EQ(headless_test::fileText(path), "earlier");
      EXPECT_NE(error.find("kept as it was"), std::string::npos) << error;
    } else {
      EXPECT_EQ(std::filesystem::file_size(path), 44u + 2 * samples.size());
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "a temporary file was left";
  }
}

}  // namespace
