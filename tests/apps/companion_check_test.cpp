// SPDX-License-Identifier: MIT
// The start-up check of the companion: SHA-256 of known texts, and which
// companions pass.
#include <gtest/gtest.h>

#include <algorithm>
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

CompanionFile fileOf(const std::string& text) { return CompanionFile(host::FileStatus::ok, text); }

TEST(CompanionCheck, Sha256OfKnownTexts) {
  const std::string abc = "abc";
  EXPECT_EQ(periwoxs::sha256Hex({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(periwoxs::sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CompanionCheck, OnlyAReadableCompanionWithAnotherDigestFails) {
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  struct Case {
    CompanionFile file;
    std::string digest;
    bool passesAtStartUp;
    bool passesAtHandOff;  // checked through the opening it is started from
  };
  std::vector<Case> cases = {
      {fileOf("abc"), digest, true, true},  // digested across pieces
      {fileOf("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true, true},
      // At start-up the hand-off reports it later; at the hand-off what
      // cannot be read through cannot be started.
      {CompanionFile(host::FileStatus::notFound, ""), digest, true, false},
      {CompanionFile(host::FileStatus::accessDenied, ""), digest, true, false},
      {fileOf("abc"), std::string(64, '0'), false, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.digest);
    const std::optional<std::string> atStartUp = periwoxs::companionProblem(c.file, "CREDIT.EXE", c.digest);
    const std::optional<std::string> atHandOff = periwoxs::startedCompanionProblem(
        [&](const host::FilePieces& take) { return c.file.readFile("CREDIT.EXE", take); }, c.digest);
    EXPECT_EQ(!atStartUp, c.passesAtStartUp);
    EXPECT_EQ(!atHandOff, c.passesAtHandOff);
    for (const std::optional<std::string>& problem : {atStartUp, atHandOff}) {
      if (problem) {
        EXPECT_NE(problem->find("CREDIT.EXE"), std::string::npos);
      }
    }
  }
}

// A companion that never ends is read no further than any companion can be
// long, and fails.
TEST(CompanionCheck, AFileThatNeverEndsIsReadNoFurtherThanTheLimit) {
  CompanionFile endless(host::FileStatus::ok, "", true);
  const std::optional<std::string> problem = periwoxs::companionProblem(
      endless, "CREDIT.EXE", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("not the one this game was built with"), std::string::npos);
  EXPECT_LE(endless.read, periwoxs::companionReadLimit + 65536);
}

}  // namespace
