// SPDX-License-Identifier: MIT
#include "program_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <bit>

namespace periwoxs {

namespace {

// The ELF identification and the header fields read, for the class of this
// machine's programs (64 or 32 bits) and its byte order.
constexpr std::size_t identSize = 16;
constexpr std::uint8_t elfClass = sizeof(void*) == 8 ? 2 : 1;
constexpr std::uint8_t elfData = std::endian::native == std::endian::little ? 1 : 2;
constexpr std::uint32_t loadableSegment = 1;  // PT_LOAD

struct HeaderLayout {
  std::size_t headerSize;  // e_ehsize as it must be
  std::size_t phoffAt, shoffAt, wordSize;
  std::size_t ehsizeAt, phentsizeAt, phnumAt, shentsizeAt;  // shnum and shstrndx follow shentsize
  std::size_t programHeaderSize;
  std::size_t typeAt, offsetAt, fileSizeAt;  // within a program header
};

constexpr HeaderLayout layout64{64, 0x20, 0x28, 8, 0x34, 0x36, 0x38, 0x3A, 56, 0x00, 0x08, 0x20};
constexpr HeaderLayout layout32{52, 0x1C, 0x20, 4, 0x28, 0x2A, 0x2C, 0x2E, 32, 0x00, 0x04, 0x10};
constexpr const HeaderLayout& layout = elfClass == 2 ? layout64 : layout32;

// Headers lie at the start of a program; ones further in than this mean a
// damaged file.
constexpr std::uint64_t headerReadLimit = 64u << 10;

std::uint64_t readWord(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t index = elfData == 1 ? at + size - 1 - i : at + i;
    value = (value << 8) | bytes[index];
  }
  return value;
}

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

}  // namespace

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  const DigestContext context = newSha256();
  if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return {};
  return finishHex(context.get());
}

struct ProgramDigest::Sha256 {
  DigestContext context{newSha256()};
};

ProgramDigest::ProgramDigest() : sha_(std::make_unique<Sha256>()) { failed_ = !sha_->context; }

ProgramDigest::~ProgramDigest() = default;

bool ProgramDigest::take(std::span<const std::uint8_t> piece) {
  if (failed_ || refused_) return false;
  const std::uint64_t pieceAt = read_;
  read_ += piece.size();
  if (!headersRead_) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(headerReadLimit, read_)) - head_.size();
    head_.insert(head_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(wanted));
    // The headers always fit in the part kept (readHeaders refuses others).
    if (!readHeaders()) return !refused_;
    // What came before the headers were complete is digested from the copy.
    digestFrom(0, head_);
    const std::size_t kept = head_.size();
    head_.clear();
    head_.shrink_to_fit();
    if (pieceAt + piece.size() > kept) digestFrom(kept, piece.subspan(static_cast<std::size_t>(kept - pieceAt)));
  } else {
    digestFrom(pieceAt, piece);
  }
  return !failed_ && read_ < ranges_.back().end;
}

// Reads the ELF header and the program headers from head_ once they are
// all there: false while more is needed, or (with refused_) when the file
// is not a program of this machine's kind.
bool ProgramDigest::readHeaders() {
  static constexpr std::array<std::uint8_t, 4> magic = {0x7F, 'E', 'L', 'F'};
  const std::size_t have = head_.size();
  const std::size_t identKnown = std::min(have, magic.size());
  if (!std::equal(head_.begin(), head_.begin() + static_cast<std::ptrdiff_t>(identKnown), magic.begin())) {
    refused_ = true;
    return false;
  }
  if (have < layout.headerSize) return false;
  if (head_[4] != elfClass || head_[5] != elfData || head_[6] != 1 ||
      readWord(head_, layout.ehsizeAt, 2) != layout.headerSize ||
      readWord(head_, layout.phentsizeAt, 2) != layout.programHeaderSize) {
    refused_ = true;
    return false;
  }
  const std::uint64_t tableAt = readWord(head_, layout.phoffAt, layout.wordSize);
  const std::uint64_t count = readWord(head_, layout.phnumAt, 2);
  const std::uint64_t tableEnd = tableAt + count * layout.programHeaderSize;
  if (count == 0 || tableAt < layout.headerSize || tableEnd > headerReadLimit) {
    refused_ = true;
    return false;
  }
  if (have < tableEnd) return false;

  // The header, the program headers and the file bytes of every loadable
  // segment, merged into ranges in file order.
  std::vector<Range> wanted = {{0, layout.headerSize}, {tableAt, tableEnd}};
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(tableAt + i * layout.programHeaderSize);
    if (readWord(head_, at + layout.typeAt, 4) != loadableSegment) continue;
    const std::uint64_t begin = readWord(head_, at + layout.offsetAt, layout.wordSize);
    const std::uint64_t size = readWord(head_, at + layout.fileSizeAt, layout.wordSize);
    if (begin > programReadLimit || size > programReadLimit - begin) {
      refused_ = true;
      return false;
    }
    if (size > 0) wanted.push_back({begin, begin + size});
  }
  std::sort(wanted.begin(), wanted.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  for (const Range& range : wanted) {
    if (!ranges_.empty() && range.begin <= ranges_.back().end) {
      ranges_.back().end = std::max(ranges_.back().end, range.end);
    } else {
      ranges_.push_back(range);
    }
  }

  // Where the section table lies, and how large it is, changes with
  // stripping: those fields are digested as zero.
  maskedHeader_.assign(head_.begin(), head_.begin() + static_cast<std::ptrdiff_t>(layout.headerSize));
  std::fill_n(maskedHeader_.begin() + static_cast<std::ptrdiff_t>(layout.shoffAt), layout.wordSize, 0);
  std::fill_n(maskedHeader_.begin() + static_cast<std::ptrdiff_t>(layout.shentsizeAt), 6, 0);
  headersRead_ = true;
  return true;
}

// Digests the parts of `bytes` (which start at file offset `at`) that lie in
// the ranges, the ELF header in its masked form.
void ProgramDigest::digestFrom(std::uint64_t at, std::span<const std::uint8_t> bytes) {
  const std::uint64_t end = at + bytes.size();
  for (const Range& range : ranges_) {
    const std::uint64_t from = std::max(at, range.begin);
    const std::uint64_t to = std::min(end, range.end);
    if (from >= to) continue;
    std::span<const std::uint8_t> part =
        bytes.subspan(static_cast<std::size_t>(from - at), static_cast<std::size_t>(to - from));
    std::uint64_t partAt = from;
    if (partAt < maskedHeader_.size()) {
      const std::size_t masked = static_cast<std::size_t>(std::min<std::uint64_t>(maskedHeader_.size(), to) - partAt);
      failed_ = failed_ || EVP_DigestUpdate(sha_->context.get(), maskedHeader_.data() + partAt, masked) != 1;
      part = part.subspan(masked);
      partAt += masked;
    }
    if (!part.empty()) failed_ = failed_ || EVP_DigestUpdate(sha_->context.get(), part.data(), part.size()) != 1;
  }
}

ProgramDigest::Outcome ProgramDigest::finish(std::string& hex) {
  hex.clear();
  if (failed_) return Outcome::unavailable;
  if (refused_) return Outcome::notAProgram;
  // A file that ends before its headers say it does, or one too short to
  // tell whether it is a program at all.
  if (headersRead_ && read_ < ranges_.back().end) return Outcome::cutShort;
  if (!headersRead_) return head_.size() >= 4 ? Outcome::cutShort : Outcome::notAProgram;
  hex = finishHex(sha_->context.get());
  return hex.empty() ? Outcome::unavailable : Outcome::digested;
}

}  // namespace periwoxs
