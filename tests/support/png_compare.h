// SPDX-License-Identifier: MIT
// Indexed PNG pictures for tests: read and write a page of colour indices
// with its palette, and compare a picture with a stored one.
#pragma once

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;                 // one byte per pixel, rows from the top
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
};

namespace png_detail {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace png_detail

// Writes the picture with 4 bits a pixel (8 when the palette has more than
// 16 entries). False, with a reason, when the file cannot be written.
inline bool writePicturePng(const std::string& path, const IndexedPicture& picture, std::string& error) {
  png_detail::File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  // Everything with a destructor is made before libpng may jump back here.
  std::vector<png_color> colours;
  for (const auto& c : picture.palette) colours.push_back({c[0], c[1], c[2]});
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "libpng could not start";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed writing " + path;
    return false;
  }
  png_init_io(png, file.get());
  const int depth = picture.palette.size() > 16 ? 8 : 4;
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_write_info(png, info);
  if (depth < 8) png_set_packing(png);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.indices.data() + static_cast<std::size_t>(y) * picture.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reads an indexed PNG into one byte a pixel. False, with a reason, when the
// file is missing or not an indexed picture.
inline bool readPicturePng(const std::string& path, IndexedPicture& picture, std::string& error) {
  png_detail::File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "libpng could not start";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "libpng failed reading " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + " is not a plain indexed picture";
    return false;
  }
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int colourCount = 0;
  png_get_PLTE(png, info, &colours, &colourCount);
  picture.palette.clear();
  for (int i = 0; i < colourCount; ++i) picture.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  picture.indices.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, picture.indices.data() + static_cast<std::size_t>(y) * picture.width, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Compares `actual` with the stored picture at `expectedPath`. On any
// difference (or a missing file) writes `actual` beside it as
// <name>.actual.png and returns a description naming the first differing
// pixels; an empty result means the pictures are the same.
inline std::string compareWithStoredPicture(const IndexedPicture& actual, const std::string& expectedPath,
                                            int pixelsToName = 8) {
  std::ostringstream report;
  IndexedPicture expected;
  std::string error;
  if (!readPicturePng(expectedPath, expected, error)) {
    report << error << "\n";
  } else if (expected.width != actual.width || expected.height != actual.height) {
    report << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
           << expected.height << "\n";
  } else {
    int named = 0;
    long differing = 0;
    for (int y = 0; y < actual.height; ++y) {
      for (int x = 0; x < actual.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * actual.width + x;
        if (actual.indices[i] == expected.indices[i]) continue;
        ++differing;
        if (named++ < pixelsToName) {
          report << "pixel (" << x << ", " << y << "): " << int{actual.indices[i]} << ", expected "
                 << int{expected.indices[i]} << "\n";
        }
      }
    }
    if (differing > 0) report << differing << " pixels differ\n";
    const std::size_t shared = std::min(expected.palette.size(), actual.palette.size());
    if (expected.palette.size() != actual.palette.size() ||
        !std::equal(actual.palette.begin(), actual.palette.begin() + static_cast<long>(shared),
                    expected.palette.begin())) {
      report << "the palettes differ\n";
    }
  }
  if (report.tellp() == 0) return {};
  std::string actualPath = expectedPath;
  const std::size_t dot = actualPath.rfind(".png");
  actualPath = (dot == std::string::npos ? actualPath : actualPath.substr(0, dot)) + ".actual.png";
  if (writePicturePng(actualPath, actual, error)) {
    report << "the actual picture is in " << actualPath << "\n";
  } else {
    report << error << "\n";
  }
  return report.str();
}

}  // namespace testing_support
