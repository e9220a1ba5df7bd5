#include "companion_check.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <memory>

namespace periwoxs {

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    return {};
  }
  static constexpr char hexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += hexDigits[digest[i] >> 4];
    hex += hexDigits[digest[i] & 0x0F];
  }
  return hex;
}

std::optional<std::string> companionProblem(const host::FileContents& file,
                                            std::string_view expectedDigest) {
  if (file.status != host::FileStatus::ok) return std::nullopt;
  std::string expected(expectedDigest);
  for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string actual = sha256Hex(file.bytes);
  if (actual.empty()) return "CREDIT.EXE could not be checked: SHA-256 is not available.";
  if (actual == expected) return std::nullopt;
  return "CREDIT.EXE in this folder is not the one this game was built with (its SHA-256 digest "
         "differs); rebuild the game or put back the CREDIT.EXE of its build.";
}

}  // namespace periwoxs
