// SPDX-License-Identifier: MIT
#include "companion_check.h"

#include <cctype>

#include "host/common/quoted.h"

namespace periwoxs {

namespace {

// Builds the one message for a file that was read but failed; `why` fills the brackets, and an
// empty folder becomes "this folder".
std::string refusal(std::string_view folder, std::string_view why) {
  const std::string where = folder.empty() ? std::string("this folder") : host::printablePath(folder);
  return "CREDIT.EXE in " + where + " is not the one this game was built with (" + std::string(why) +
         "); put back the CREDIT.EXE that came with the game: reinstall the game, or rebuild it.";
}

// The check of a companion read by `read`. One that cannot be read passes
// when `unreadablePasses` (the hand-off reports it when it is needed).
std::optional<std::string> digestProblem(const host::ProgramReader& read, std::string_view expectedDigest,
                                         std::string_view folder, bool unreadablePasses) {
  ProgramDigest digest;
  const host::FileStatus status = read([&](std::span<const std::uint8_t> piece) { return digest.take(piece); });
  // Judged before finish(): with no bytes taken, finish() would answer notAProgram and blame the
  // file's contents for a failed read.
  if (status != host::FileStatus::ok) {
    if (unreadablePasses) return std::nullopt;
    return "CREDIT.EXE could not be checked: it cannot be read.";
  }
  std::string actual;
  // Only `digested` goes on to the comparison, as finish() leaves `actual` empty for the other
  // outcomes.
  switch (digest.finish(actual)) {
    case ProgramDigest::Outcome::digested: break;
    case ProgramDigest::Outcome::notAProgram: return refusal(folder, "it is not a program for this machine");
    case ProgramDigest::Outcome::cutShort: return refusal(folder, "the file is cut short");
    case ProgramDigest::Outcome::unavailable: return "CREDIT.EXE could not be checked: SHA-256 is not available.";
  }
  std::string expected(expectedDigest);
  // finish() writes lower-case hex, so an expected "AB12" must become "ab12" to match. The cast to
  // unsigned char matters because tolower is undefined for negative values other than EOF.
  for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (actual == expected) return std::nullopt;
  return refusal(folder, "its code or data differ");
}

}  // namespace

// Passing `true` excuses only a failed read; a file that reads well but is cut short or differs is
// still refused here.
std::optional<std::string> companionProblem(host::Files& files, std::string_view name,
                                            std::string_view expectedDigest) {
  return digestProblem([&](const host::FilePieces& take) { return files.readFile(name, take); }, expectedDigest,
                       files.currentFolder(), true);
}

// Shares every verdict with companionProblem except the one on a failed read.
std::optional<std::string> startedCompanionProblem(const host::ProgramReader& read, std::string_view expectedDigest) {
  return digestProblem(read, expectedDigest, {}, false);
}

}  // namespace periwoxs
