// SPDX-License-Identifier: MIT
#include "console/errors.h"

#include <array>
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

// An absolute name of a file in the tree when the compiler's names are not
// absolute (the build maps its folders away, so that nothing built names
// them): cut before the first of the tree's top-level folders in it.
std::string_view cutAtTopFolder(std::string_view fileName) {
  constexpr std::array<std::string_view, 7> topFolders = {"apps/", "bench/", "board/", "console/",
                                                          "game/", "host/",  "tests/"};
  for (std::size_t slash = fileName.find('/'); slash != std::string_view::npos; slash = fileName.find('/', slash + 1)) {
    const std::string_view rest = fileName.substr(slash + 1);
    for (const std::string_view top : topFolders) {
      if (rest.starts_with(top)) return rest;
    }
  }
  return fileName;
}

}  // namespace

std::string_view sourcePathInTree(std::string_view fileName) {
  const std::string_view root = sourceRoot();
  if (!root.empty() && fileName.starts_with(root)) {
    fileName.remove_prefix(root.size());
  } else if (!root.starts_with("/") && fileName.starts_with("/")) {
    fileName = cutAtTopFolder(fileName);
  }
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
