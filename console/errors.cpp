#include "console/errors.h"

#include <string>

namespace console {

namespace {
// FNV-1a over the file name, folded to 16 bits: a stable "segment" per file.
std::uint16_t fileSegment(const char* name) {
  std::uint32_t hash = 2166136261u;
  for (const char* p = name; *p != '\0'; ++p) {
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}
}  // namespace

void fail(std::string_view message, std::source_location where) {
  throw ServiceError{std::string(message), fileSegment(where.file_name()),
                     static_cast<std::uint16_t>(where.line())};
}

}  // namespace console
