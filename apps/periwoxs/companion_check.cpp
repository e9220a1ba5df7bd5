// SPDX-License-Identifier: MIT
#include "companion_check.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <memory>

namespace periwoxs {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext newSha256() {
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
  return context;
}

// The digest as 64 lower-case hex digits; empty if it cannot be computed.
std::string finishHex(EVP_MD_CTX* context) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1) return {};
  static constexpr char hexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += hexDigits[digest[i] >> 4];
    hex += hexDigits[digest[i] & 0x0F];
  }
  return hex;
}

constexpr const char* notTheBuildsCompanion =
    "CREDIT.EXE in this folder is not the one this game was built with (its SHA-256 digest "
    "differs); rebuild the game or put back the CREDIT.EXE of its build.";

}  // namespace

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  const DigestContext context = newSha256();
  if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return {};
  return finishHex(context.get());
}

namespace {

std::optional<std::string> digestProblem(const host::ProgramReader& read, std::string_view expectedDigest,
                                         bool unreadablePasses) {
  const DigestContext context = newSha256();
  if (!context) return "CREDIT.EXE could not be checked: SHA-256 is not available.";
  std::size_t taken = 0;
  bool digested = true;
  const host::FileStatus status = read([&](std::span<const std::uint8_t> piece) {
    taken += piece.size();
    if (taken > companionReadLimit) return false;
    digested = digested && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
    return digested;
  });
  if (status != host::FileStatus::ok) {
    if (unreadablePasses) return std::nullopt;
    return "CREDIT.EXE could not be checked: it cannot be read.";
  }
  if (taken > companionReadLimit) return notTheBuildsCompanion;
  const std::string actual = digested ? finishHex(context.get()) : std::string();
  if (actual.empty()) return "CREDIT.EXE could not be checked: SHA-256 is not available.";
  std::string expected(expectedDigest);
  for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (actual == expected) return std::nullopt;
  return notTheBuildsCompanion;
}

}  // namespace

std::optional<std::string> companionProblem(host::Files& files, std::string_view name,
                                            std::string_view expectedDigest) {
  return digestProblem([&](const host::FilePieces& take) { return files.readFile(name, take); }, expectedDigest, true);
}

std::optional<std::string> startedCompanionProblem(const host::ProgramReader& read, std::string_view expectedDigest) {
  return digestProblem(read, expectedDigest, false);
}

}  // namespace periwoxs
