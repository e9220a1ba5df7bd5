// SPDX-License-Identifier: MIT
// The window's picture scaled by the CPU: exactly what SDL's software
// renderer drew in two steps, and any part of it scaled alone is that part
// of the whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/display.h"
#include "host/sdl/picture_layout.h"
#include "host/sdl/picture_scaler.h"

namespace host::sdl {
namespace {

// Checks PictureScaler pixel by pixel over a set of output sizes, from pages of repeatable noise.
// One test draws the page through SDL's software renderer into a plain surface and counts the
// pixels where scaleAll gives something else. The other inverts a page rectangle, scales only the
// output rectangle reported for it into a copy of the old picture, and expects what a full scaling
// of the changed page gives. In both, setOutput comes first, because the buffers are sized from
// the scaler's output.
constexpr std::size_t pageSize = static_cast<std::size_t>(Frame::width) * Frame::height;

// A page of colour noise with some solid areas, as ARGB pixels.
std::vector<std::uint32_t> noisyPage(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> page(pageSize);
  for (std::size_t i = 0; i < page.size(); ++i) {
    // With a page 640 wide, i / 640 is the row, so rows 0 to 9 of each 50 are solid: pixel 32000
    // starts row 50, and 50 % 50 is 0 again. Edges between solid and noise are covered this way
    // too.
    const bool solid = (i / 640) % 50 < 10;
    page[i] = solid ? 0xFF55AA00u : (0xFF000000u | (random() & 0xFFFFFFu));
  }
  return page;
}

const Size outputSizes[] = {{1280, 960}, {1920, 1080}, {640, 480}, {1000, 1000}, {801, 600}, {333, 250}, {2560, 1440}};

// What the window showed before it scaled on its own: SDL's software
// renderer, the page scaled up by whole numbers into a target texture with
// nearest filtering, then smoothed into the picture.
std::vector<std::uint32_t> drawnByTheRenderer(const std::vector<std::uint32_t>& page, Size output) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, output.width, output.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* pageTexture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Frame::width, Frame::height);
  SDL_UpdateTexture(pageTexture, nullptr, page.data(), Frame::width * 4);
  SDL_SetTextureScaleMode(pageTexture, SDL_ScaleModeNearest);
  // Both sizes come from the shared layout functions, so this reference checks the scaling and not
  // the layout.
  const Rect picture = pictureRect(output);
  const Size scaled = scaledPageSize(Size{picture.width, picture.height});
  SDL_Texture* scaledTexture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scaled.width, scaled.height);
  SDL_SetTextureScaleMode(scaledTexture, SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_SetRenderTarget(renderer, scaledTexture);
  SDL_RenderCopy(renderer, pageTexture, nullptr, nullptr);
  // Back to the surface itself. The clear then paints it black, which leaves the bars around the
  // picture black when the second copy fills only the destination.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderClear(renderer);
  const SDL_Rect destination{picture.x, picture.y, picture.width, picture.height};
  SDL_RenderCopy(renderer, scaledTexture, nullptr, &destination);
  // Drawing may still be queued until now; presenting flushes it into the surface, so the pixels
  // may be read only after this.
  SDL_RenderPresent(renderer);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(output.width) * output.height);
  for (int y = 0; y < output.height; ++y) {
    // The pitch counts bytes and may be more than width * 4, so the row is found through a byte
    // pointer before the cast to pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < output.width; ++x)
      pixels[static_cast<std::size_t>(y) * output.width + x] = row[x] | 0xFF000000u;
  }
  // Destroying a renderer frees its textures too, so they go before it, and the surface it draws
  // into goes last.
  SDL_DestroyTexture(scaledTexture);
  SDL_DestroyTexture(pageTexture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return pixels;
}

std::vector<std::uint32_t> scaledWhole(PictureScaler& scaler, const std::vector<std::uint32_t>& page) {
  // Filled with 1, whose alpha is 0: a pixel scaleAll leaves unwritten can't match an expected
  // pixel, whose alpha is 0xFF.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(scaler.output().width) * scaler.output().height, 1);
  scaler.scaleAll(page, pixels.data(), scaler.output().width);
  return pixels;
}

TEST(SdlPictureScaler, DrawsExactlyWhatTheSoftwareRendererDrew) {
  const std::vector<std::uint32_t> page = noisyPage(7);
  for (const Size output : outputSizes) {
    PictureScaler scaler;
    scaler.setOutput(output);
    EXPECT_EQ(scaler.picture(), pictureRect(output));
    const std::vector<std::uint32_t> expected = drawnByTheRenderer(page, output);
    const std::vector<std::uint32_t> got = scaledWhole(scaler, page);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
    EXPECT_EQ(differing, 0u) << output.width << "x" << output.height;
  }
}

// A page rectangle changes: the picture changes only inside its output
// rectangle, and scaling just that rectangle gives the whole new picture.
TEST(SdlPictureScaler, APartScaledAloneIsThatPartOfTheWhole) {
  // The first and last pixels of the page, a full-height strip and a full-width band test the
  // edges, where smoothing has no neighbour on one side.
  const PageRect changes[] = {{120, 308, 40, 42}, {0, 0, 1, 1}, {639, 349, 1, 1}, {300, 0, 17, 350}, {0, 200, 640, 3}};
  const std::vector<std::uint32_t> before = noisyPage(1);
  for (const Size output : outputSizes) {
    PictureScaler scaler;
    scaler.setOutput(output);
    const std::vector<std::uint32_t> oldPicture = scaledWhole(scaler, before);
    for (const PageRect& change : changes) {
      std::vector<std::uint32_t> after = before;
      for (int y = change.y; y < change.bottom(); ++y) {
        // Flipping all the colour bits changes each pixel in the rectangle, solid ones too:
        // 0xFF55AA00 becomes 0xFFAA55FF.
        for (int x = change.x; x < change.right(); ++x) after[static_cast<std::size_t>(y) * 640 + x] ^= 0x00FFFFFFu;
      }
      const std::vector<std::uint32_t> newPicture = scaledWhole(scaler, after);
      const Rect part = scaler.outputRectFor(change);
      ASSERT_GT(part.width, 0);
      std::vector<std::uint32_t> updated = oldPicture;
      // The pointer is to the start of the whole picture and not of the part.
      scaler.scale(after, part, updated.data(), output.width);
      for (int y = 0; y < output.height; ++y) {
        for (int x = 0; x < output.width; ++x) {
          const std::size_t at = static_cast<std::size_t>(y) * output.width + x;
          const bool inside = x >= part.x && x < part.x + part.width && y >= part.y && y < part.y + part.height;
          // A rectangle too small for the smoothing, which spreads a page pixel into its
          // neighbours, would fail here.
          if (!inside) {
            ASSERT_EQ(oldPicture[at], newPicture[at]) << "changed outside the part at " << x << "," << y;
          }
          ASSERT_EQ(updated[at], newPicture[at]) << output.width << "x" << output.height << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace host::sdl
