// SPDX-License-Identifier: MIT
// The digest of what a program file runs: its ELF header and program headers
// and the file bytes of every loadable segment, the code and data the loader
// maps. Stripping symbols and debug data (strip, install -s, objcopy
// --strip-debug and --add-gnu-debuglink, eu-strip) leaves all of that alone,
// so a stripped program keeps its digest; the place and size of the section
// table, which stripping does change, are left out of the header. Any change
// to the code or data, a cut-short file, or another program gives another
// digest or none.
//
// The file is taken piece by piece as it is read and never held whole; the
// digest needs nothing past the end of the last loadable segment (the section
// table and the debug data lie after it), so reading stops there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace periwoxs {

// A program's loadable part is far smaller than this; a segment that reaches
// past it (a damaged header) is not read.
inline constexpr std::uint64_t programReadLimit = 64u << 20;

// SHA-256 of `bytes`, 64 lower-case hex digits; empty if it cannot be computed.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

class ProgramDigest {
 public:
  enum class Outcome {
    digested,
    notAProgram,  // not an ELF program of this machine's kind, or its headers make no sense
    cutShort,     // the file ends inside its headers or a loadable segment
    unavailable,  // SHA-256 could not be computed
  };

  ProgramDigest();
  ~ProgramDigest();
  ProgramDigest(const ProgramDigest&) = delete;
  ProgramDigest& operator=(const ProgramDigest&) = delete;

  // Takes the next piece of the file; false once no more is needed (the
  // digest has all it reads, or the file cannot be digested).
  bool take(std::span<const std::uint8_t> piece);
  // After the last piece: how it went, and on `digested` the digest as 64
  // lower-case hex digits in `hex`.
  Outcome finish(std::string& hex);

 private:
  struct Range {
    std::uint64_t begin;
    std::uint64_t end;
  };
  bool readHeaders();
  void digestFrom(std::uint64_t at, std::span<const std::uint8_t> bytes);

  struct Sha256;
  std::unique_ptr<Sha256> sha_;
  bool failed_ = false;                     // SHA-256 failed
  bool refused_ = false;                    // not a program we digest
  bool headersRead_ = false;                // the loadable ranges are known
  std::vector<std::uint8_t> head_;          // the file's start, until the headers are in
  std::vector<std::uint8_t> maskedHeader_;  // the ELF header as digested
  std::vector<Range> ranges_;               // loadable file ranges, in order, merged
  std::uint64_t read_ = 0;                  // bytes taken so far
};

}  // namespace periwoxs
