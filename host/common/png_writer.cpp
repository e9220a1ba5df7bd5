// SPDX-License-Identifier: MIT
#include "host/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/common/quoted.h"
#include "host/common/whole_file.h"

namespace host {
namespace {

// libpng reports errors through longjmp; the writing itself is kept in this
// one function with only trivially destructible locals past setjmp.
// `colours` null: rows of 8-bit RGB; otherwise rows of indices into 16 colours.
bool writeRows(std::FILE* file, int width, int height, png_bytepp rows, const png_color* colours, std::string& cause) {
  // Errors come back through longjmp and are reported by the caller, in one
  // line of its own: libpng prints nothing.
  const auto onError = [](png_structp failed, png_const_charp) { png_longjmp(failed, 1); };
  const auto onWarning = [](png_structp, png_const_charp) {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (png == nullptr) {
    cause = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    cause = "out of memory";
    return false;
  }
  errno = 0;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    cause = errno != 0 ? std::strerror(errno) : "could not write the picture";
    return false;
  }
  png_init_io(png, file);
  if (colours != nullptr) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 16);
  } else {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  if (colours != nullptr) png_set_packing(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writeIndexedPng(const std::string& path, int width, int height, std::span<const std::uint8_t> indices,
                     const std::array<Rgb, 16>& palette, std::string& error) {
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = printablePath(path) + ": picture has the wrong size";
    return false;
  }
  // Values above 15 would fall outside the palette: keep only the low four bits.
  std::vector<png_byte> pixels(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) pixels[i] = static_cast<png_byte>(indices[i] & 0x0F);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y) * width;
  std::array<png_color, 16> colours{};
  for (std::size_t i = 0; i < 16; ++i) colours[i] = png_color{palette[i].r, palette[i].g, palette[i].b};

  // Written under a temporary name and renamed when whole: a failure half-way
  // leaves no broken picture behind.
  WholeFile file;
  if (!file.open(path, error)) return false;
  std::string cause;
  if (!writeRows(file.stream(), width, height, rows.data(), colours.data(), cause)) {
    error = printablePath(path) + ": " + cause;
    return false;
  }
  return file.commit(error);
}

bool writeRgbPng(const std::string& path, int width, int height, std::span<const Rgb> pixels, std::string& error) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = printablePath(path) + ": picture has the wrong size";
    return false;
  }
  std::vector<png_byte> bytes(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    bytes[3 * i] = pixels[i].r;
    bytes[3 * i + 1] = pixels[i].g;
    bytes[3 * i + 2] = pixels[i].b;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = bytes.data() + static_cast<std::size_t>(y) * width * 3;
  WholeFile file;
  if (!file.open(path, error)) return false;
  std::string cause;
  if (!writeRows(file.stream(), width, height, rows.data(), nullptr, cause)) {
    error = printablePath(path) + ": " + cause;
    return false;
  }
  return file.commit(error);
}

}  // namespace host
