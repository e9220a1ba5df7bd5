// SPDX-License-Identifier: MIT
// Errors of the console services.
//
// A service that meets an error it cannot handle throws ServiceError. The
// runtime (console.h) catches it at the top of the program and ends the run
// through fatalError with the message, so no caller ever sees a result of a
// failed service. Work already done (strokes drawn, entries queued) stays.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace console {

// The fixed messages of the error report.
namespace message {
inline constexpr std::string_view illegalFunctionCall = "Illegal function call";
inline constexpr std::string_view fileNotFound = "File not found";
inline constexpr std::string_view inputPastEnd = "Input past end of file";
inline constexpr std::string_view outOfData = "Out of DATA";
inline constexpr std::string_view outOfMemory = "Out of memory";
inline constexpr std::string_view pathFileAccessError = "Path/File access error";
inline constexpr std::string_view permissionDenied = "Permission denied";
inline constexpr std::string_view tooManyFiles = "Too many files";
}  // namespace message

struct ServiceError {
  std::string message;
  // The place of the failing operation, shown as XXXX:XXXX in the report.
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// Throws ServiceError with `message`; the address names the calling place in
// the source (a hash of the file's path in the source tree and the line
// number), so a report can be traced back to the operation that failed. The
// path is taken relative to the source root, so the address is the same in
// every checkout and build folder.
[[noreturn]] void fail(std::string_view message, std::source_location where = std::source_location::current());

// A source file's path as the compiler names it, made relative to the source
// root ("console/text.cpp"); an absolute path into the tree is cut to its
// place in it too, and a path outside the tree is kept as it is.
std::string_view sourcePathInTree(std::string_view fileName);
// The segment of the address: FNV-1a of that relative path, folded to 16 bits.
std::uint16_t sourceSegment(std::string_view fileName);

}  // namespace console
