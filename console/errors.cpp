// SPDX-License-Identifier: MIT
#include "console/errors.h"

#include <string>
#include <string_view>

namespace console {

namespace {

// The source root, as the compiler names files: this file's own path less
// its place in the tree.
std::string_view sourceRoot() {
  constexpr std::string_view placeInTree = "console/errors.cpp";
  const std::string_view own = std::source_location::current().file_name();
  if (!own.ends_with(placeInTree)) return {};
  return own.substr(0, own.size() - placeInTree.size());
}

}  // namespace

std::string_view sourcePathInTree(std::string_view fileName) {
  const std::string_view root = sourceRoot();
  if (!root.empty() && fileName.starts_with(root)) fileName.remove_prefix(root.size());
  while (fileName.starts_with("./")) fileName.remove_prefix(2);
  return fileName;
}

std::uint16_t sourceSegment(std::string_view fileName) {
  // FNV-1a over the path, folded to 16 bits.
  std::uint32_t hash = 2166136261u;
  for (const char c : sourcePathInTree(fileName)) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

void fail(std::string_view message, std::source_location where) {
  throw ServiceError{std::string(message), sourceSegment(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

}  // namespace console
