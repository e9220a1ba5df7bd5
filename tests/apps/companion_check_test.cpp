// The start-up check of the companion: SHA-256 of known texts, and which
// companions pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion_check.h"

namespace {

host::FileContents fileOf(const std::string& text) {
  return host::FileContents{host::FileStatus::ok, {text.begin(), text.end()}};
}

TEST(CompanionCheck, Sha256OfKnownTexts) {
  const std::string abc = "abc";
  EXPECT_EQ(periwoxs::sha256Hex({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(periwoxs::sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CompanionCheck, OnlyAReadableCompanionWithAnotherDigestFails) {
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  struct Case {
    host::FileContents file;
    std::string digest;
    bool passes;
  };
  const std::vector<Case> cases = {
      {fileOf("abc"), digest, true},
      {fileOf("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true},
      {host::FileContents{}, digest, true},  // the hand-off reports a missing companion later
      {fileOf("abc"), std::string(64, '0'), false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = periwoxs::companionProblem(c.file, c.digest);
    EXPECT_EQ(!problem, c.passes) << c.digest;
    if (problem) {
      EXPECT_NE(problem->find("CREDIT.EXE"), std::string::npos);
    }
  }
}

}  // namespace
