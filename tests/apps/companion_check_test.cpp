// SPDX-License-Identifier: MIT
// The start-up check of the companion: SHA-256 of known texts, the digest of
// what a program runs (kept by stripping, changed by any change to the code,
// data or layout), and which companions pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "companion_check.h"

namespace {

// A companion as the check reads it: in pieces of a few bytes, or a file
// that never ends (a link to /dev/zero).
class CompanionFile final : public host::Files {
 public:
  CompanionFile(host::FileStatus status, std::string text, bool endless = false)
      : status_(status), text_(std::move(text)), endless_(endless) {}

  host::FileStatus readFile(std::string_view name, const host::FilePieces& take) override {
    EXPECT_EQ(name, "CREDIT.EXE");
    if (status_ != host::FileStatus::ok) return status_;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text_.data());
    if (endless_) {
      const std::vector<std::uint8_t> zeros(65536, 0);
      while (take(zeros)) read += zeros.size();
      read += zeros.size();
      return status_;
    }
    for (std::size_t at = 0; at < text_.size(); at += 2) {
      if (!take(std::span<const std::uint8_t>(bytes + at, std::min<std::size_t>(2, text_.size() - at)))) break;
    }
    return status_;
  }
  std::size_t read = 0;

 private:
  host::FileStatus status_;
  std::string text_;
  bool endless_;
};

// A small program of this machine's kind, as the linker lays one out: the
// ELF header, two program headers, a loadable segment holding the headers
// and the code, one holding the data, then what only tools read (symbols,
// debug data) and the section table.
constexpr std::size_t codeEnd = 0x100, dataEnd = 0x180, sectionTableAt = 0x200;

void put(std::string& file, std::size_t at, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string smallProgram() {
  std::string file(sectionTableAt + 3 * 64, '\0');
  file.replace(0, 8,
               "\x7F"
               "ELF\x02\x01\x01\x00",
               8);
  put(file, 0x10, 3, 2);               // a position-independent program
  put(file, 0x12, 0x3E, 2);            // its machine
  put(file, 0x14, 1, 4);               // ELF version
  put(file, 0x18, 0xC0, 8);            // entry point
  put(file, 0x20, 64, 8);              // program headers
  put(file, 0x28, sectionTableAt, 8);  // section table
  put(file, 0x34, 64, 2);              // header size
  put(file, 0x36, 56, 2);              // program header size, count
  put(file, 0x38, 2, 2);
  put(file, 0x3A, 64, 2);  // section header size, count, names
  put(file, 0x3C, 3, 2);
  put(file, 0x3E, 2, 2);
  const std::uint64_t segments[2][2] = {{0, codeEnd}, {codeEnd, dataEnd - codeEnd}};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t at = 64 + 56 * i;
    put(file, at, 1, 4);  // loadable
    put(file, at + 0x08, segments[i][0], 8);
    put(file, at + 0x20, segments[i][1], 8);
  }
  for (std::size_t at = 64 + 2 * 56; at < codeEnd; ++at) file[at] = static_cast<char>(0x90 + at % 7);  // code
  for (std::size_t at = codeEnd; at < dataEnd; ++at) file[at] = static_cast<char>(at % 251);           // data
  for (std::size_t at = dataEnd; at < sectionTableAt; ++at) file[at] = 'd';                            // debug data
  return file;
}

// What strip does: the symbols and debug data go, the section table moves
// up and has fewer entries.
std::string stripped(std::string file) {
  file.erase(dataEnd, sectionTableAt - dataEnd);
  file.resize(dataEnd + 2 * 64);
  put(file, 0x28, dataEnd, 8);
  put(file, 0x3C, 2, 2);
  put(file, 0x3E, 1, 2);
  return file;
}

// The program with one byte flipped, or one field set.
std::string flipped(std::string file, std::size_t at, std::uint8_t bits) {
  file.at(at) = static_cast<char>(static_cast<std::uint8_t>(file.at(at)) ^ bits);
  return file;
}
std::string withField(std::string file, std::size_t at, std::uint64_t value, std::size_t size) {
  put(file, at, value, size);
  return file;
}

struct DigestResult {
  periwoxs::ProgramDigest::Outcome outcome;
  std::string hex;
  std::size_t taken;  // bytes handed over until the digest wanted no more
};

DigestResult digestOf(const std::string& file, std::size_t pieceSize) {
  periwoxs::ProgramDigest digest;
  std::size_t taken = 0;
  for (std::size_t at = 0; at < file.size(); at += pieceSize) {
    const std::size_t size = std::min(pieceSize, file.size() - at);
    taken += size;
    if (!digest.take({reinterpret_cast<const std::uint8_t*>(file.data()) + at, size})) break;
  }
  DigestResult result{};
  result.taken = taken;
  result.outcome = digest.finish(result.hex);
  return result;
}

bool nativeLayout() { return sizeof(void*) == 8 && std::endian::native == std::endian::little; }

TEST(ProgramDigest, StrippingKeepsItAndAnyChangeToWhatRunsChangesIt) {
  if (!nativeLayout()) GTEST_SKIP() << "the fixture is a 64-bit little-endian program";
  using Outcome = periwoxs::ProgramDigest::Outcome;
  const std::string program = smallProgram();
  const DigestResult original = digestOf(program, program.size());
  ASSERT_EQ(original.outcome, Outcome::digested);
  ASSERT_EQ(original.hex.size(), 64u);

  enum class Expect { same, different, cutShort, notAProgram };
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;
    Expect expect;
  };
  const std::vector<Case> cases = {
      {"stripped", stripped, Expect::same},
      {"other debug data", [](std::string f) { return f.replace(dataEnd, 4, "DBG!"); }, Expect::same},
      {"debug data added", [](std::string f) { return f + std::string(4096, 'x'); }, Expect::same},
      {"a code byte", [](std::string f) { return flipped(f, 0xC0, 1); }, Expect::different},
      {"the last data byte", [](std::string f) { return flipped(f, dataEnd - 1, 0x80); }, Expect::different},
      {"the entry point", [](std::string f) { return withField(f, 0x18, 0xC4, 8); }, Expect::different},
      {"a segment's size", [](std::string f) { return withField(f, 64 + 56 + 0x20, 0x70, 8); }, Expect::different},
      {"another machine", [](std::string f) { return withField(f, 0x12, 0xB7, 2); }, Expect::different},
      {"cut in the data", [](std::string f) { return f.substr(0, dataEnd - 1); }, Expect::cutShort},
      {"cut in the header", [](std::string f) { return f.substr(0, 30); }, Expect::cutShort},
      {"cut in the program headers", [](std::string f) { return f.substr(0, 100); }, Expect::cutShort},
      {"empty", [](std::string) { return std::string(); }, Expect::notAProgram},
      {"a text", [](std::string) { return std::string("#!/bin/sh\necho credits\n"); }, Expect::notAProgram},
      {"32-bit", [](std::string f) { return withField(f, 4, 1, 1); }, Expect::notAProgram},
      {"big-endian", [](std::string f) { return withField(f, 5, 2, 1); }, Expect::notAProgram},
      {"a segment past any program's size",
       [](std::string f) { return withField(f, 64 + 56 + 0x20, periwoxs::programReadLimit, 8); }, Expect::notAProgram},
  };
  for (const Case& c : cases) {
    const std::string file = c.change(program);
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
      const DigestResult result = digestOf(file, pieceSize);
      switch (c.expect) {
        case Expect::same:
          EXPECT_EQ(result.outcome, Outcome::digested) << c.name;
          EXPECT_EQ(result.hex, original.hex) << c.name << " in pieces of " << pieceSize;
          break;
        case Expect::different:
          EXPECT_TRUE(result.outcome != Outcome::digested || result.hex != original.hex) << c.name;
          break;
        case Expect::cutShort: EXPECT_EQ(result.outcome, Outcome::cutShort) << c.name; break;
        case Expect::notAProgram: EXPECT_EQ(result.outcome, Outcome::notAProgram) << c.name; break;
      }
      if (result.outcome != Outcome::digested) {
        EXPECT_TRUE(result.hex.empty()) << c.name;
      }
    }
  }
}

// Nothing past the last loadable segment is read: the debug data and the
// section table are never needed.
TEST(ProgramDigest, ReadsNoFurtherThanTheLastSegment) {
  if (!nativeLayout()) GTEST_SKIP() << "the fixture is a 64-bit little-endian program";
  EXPECT_EQ(digestOf(smallProgram(), 1).taken, dataEnd);
  EXPECT_EQ(digestOf(smallProgram() + std::string(1 << 20, 'x'), 16).taken, dataEnd);
}

CompanionFile fileOf(const std::string& text) { return CompanionFile(host::FileStatus::ok, text); }

TEST(CompanionCheck, Sha256OfKnownTexts) {
  const std::string abc = "abc";
  EXPECT_EQ(periwoxs::sha256Hex({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(periwoxs::sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CompanionCheck, OnlyAReadableCompanionThatIsNotTheBuildsFails) {
  if (!nativeLayout()) GTEST_SKIP() << "the fixture is a 64-bit little-endian program";
  const std::string program = smallProgram();
  const std::string digest = digestOf(program, program.size()).hex;
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string changed = flipped(program, 0xC0, 1);
  struct Case {
    CompanionFile file;
    std::string digest;
    const char* why;       // empty: it passes at start-up
    bool passesAtHandOff;  // checked through the opening it is started from
  };
  std::vector<Case> cases = {
      {fileOf(program), digest, "", true},  // digested across pieces
      {fileOf(stripped(program)), digest, "", true},
      {fileOf(program), upper, "", true},
      // At start-up the hand-off reports it later; at the hand-off what
      // cannot be read through cannot be started.
      {CompanionFile(host::FileStatus::notFound, ""), digest, "", false},
      {CompanionFile(host::FileStatus::accessDenied, ""), digest, "", false},
      {fileOf(program), std::string(64, '0'), "its code or data differ", false},
      {fileOf(changed), digest, "its code or data differ", false},
      {fileOf(program.substr(0, dataEnd - 1)), digest, "cut short", false},
      {fileOf("abc"), digest, "not a program", false},
  };
  for (Case& c : cases) {
    const std::optional<std::string> problem = periwoxs::companionProblem(c.file, "CREDIT.EXE", c.digest);
    const std::optional<std::string> atHandOff = periwoxs::startedCompanionProblem(
        [&](const host::FilePieces& take) { return c.file.readFile("CREDIT.EXE", take); }, c.digest);
    EXPECT_EQ(!problem, std::string(c.why).empty()) << c.why;
    EXPECT_EQ(!atHandOff, c.passesAtHandOff) << c.why;
    if (problem) {
      EXPECT_NE(problem->find("CREDIT.EXE in this folder is not the one this game was built with"), std::string::npos);
      EXPECT_NE(problem->find(c.why), std::string::npos) << *problem;
      EXPECT_NE(problem->find("reinstall the game, or rebuild it"), std::string::npos) << *problem;
    }
    if (atHandOff) {
      EXPECT_NE(atHandOff->find("CREDIT.EXE"), std::string::npos) << *atHandOff;
      if (problem) {
        EXPECT_EQ(*atHandOff, *problem);
      }
    }
  }
}

// A companion that never ends (here all zeros, as /dev/zero gives) is
// refused from its first bytes and read no further.
TEST(CompanionCheck, AFileThatNeverEndsIsReadNoFurtherThanItsStart) {
  CompanionFile endless(host::FileStatus::ok, "", true);
  const std::optional<std::string> problem = periwoxs::companionProblem(
      endless, "CREDIT.EXE", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("not the one this game was built with"), std::string::npos);
  EXPECT_LE(endless.read, 65536u);
}

}  // namespace
