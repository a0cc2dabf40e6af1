/*
 * Tests draft-resolution frames from three sides. DownsampleFrame keeps every nth pixel at each
 * bit depth. PlaceLayerImage scales a reduced image back up and places it in a window through a
 * PlaneTransform. Command parameters hand points to the effect in the reduced frame's pixels while
 * the layer keeps its full size. CoordinateImage writes each pixel's position into its red and
 * green channels, so PixelAt can show which source pixel ended up where.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/commands/command_params.h"
#include "host/frames/frame_resample.h"
#include "model/param_ids.h"
#include "tests/host/reference_host_fixture.h"

namespace {

// Pixel (x, y) holds red x, green y, opaque.
RgbaImage CoordinateImage(int32_t width, int32_t height) {
  // Starts with no pixels; the loops append four bytes per pixel in row order.
  RgbaImage image{width, height, {}};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Coordinates are cast to a byte, so they only stay distinct in images up to 256 pixels each
      // way.
      image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 255});
    }
  }
  return image;
}

std::vector<uint8_t> PixelAt(const RgbaImage& image, int32_t x, int32_t y) {
  // Byte offset of (x, y) in row-major RGBA with no row padding; there is no bounds check, so
  // callers must stay inside the image.
  const auto at = image.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + x) * 4;
  return {at, at + 4};
}

}  // namespace

TEST(Downsample, DraftFramesTakeEveryNthPixelAtEveryDepth) {
  const RgbaImage image = CoordinateImage(5, 3);
  for (int32_t depth : {8, 16, 32}) {
    const OwnedFrame frame = FrameFromImage(image, depth);
    // At factor 2 a 5 x 3 frame becomes 3 x 2: sizes round up, keeping columns 0, 2, 4 and rows 0,
    // 2.
    OwnedFrame half = DownsampleFrame(frame, 2);
    ASSERT_EQ(half.width, 3);
    ASSERT_EQ(half.height, 2);
    EXPECT_EQ(half.depth, depth);
    const RgbaImage seen = ImageFromFrame(FrameView(half));
    // Reduced pixel (2, 1) is source pixel (4, 2), so red 4 and green 2.
    EXPECT_EQ(PixelAt(seen, 2, 1), (std::vector<uint8_t>{4, 2, 9, 255})) << depth;
    // Factor 1 gives back a frame with identical bytes.
    OwnedFrame same = DownsampleFrame(frame, 1);
    EXPECT_EQ(same.storage, frame.storage);
    // A factor larger than the width still leaves one column: 5 pixels at 1/7 round up to 1.
    EXPECT_EQ(DownsampleFrame(frame, 7).width, 1);
  }
}

TEST(Downsample, WindowsShowTheFrameScaledUpAndPlaced) {
  const RgbaImage image = CoordinateImage(4, 3);
  // Scale 1, a default transform and a window of the image's own size reproduce the image byte for
  // byte.
  const RgbaImage same = PlaceLayerImage(image, 1, PlaneTransform{}, 4, 3);
  EXPECT_EQ(same.pixels, image.pixels);
  struct Case {
    int32_t pixelScale;
    PlaneTransform placement;
    int32_t x, y;  // window pixel
    int32_t fromX, fromY;  // image pixel shown there, -1 for none
  };
  // At 1/2 each image pixel covers 2 x 2 window pixels, so (7,5) and (6,4) both show (3,2) and
  // (8,5) lies past the doubled width. As the other cases show, the first two transform values
  // shift the image and the last two scale it; in the -2 case, scale 0.5 cancels the 1/2 draft.
  const Case cases[] = {
      {2, {}, 7, 5, 3, 2},
      {2, {}, 6, 4, 3, 2},
      {2, {}, 8, 5, -1, -1},
      {1, {10.0, 1.0, 1.0, 1.0}, 10, 1, 0, 0},
      {1, {10.0, 1.0, 1.0, 1.0}, 9, 1, -1, -1},
      {1, {0.0, 0.0, 2.0, 2.0}, 5, 3, 2, 1},
      {2, {-2.0, 0.0, 0.5, 0.5}, 0, 0, 2, 0},
      {1, {0.0, 0.0, 1.0, 1.0}, 3, 3, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " at 1/" << c.pixelScale);
    const RgbaImage window = PlaceLayerImage(image, c.pixelScale, c.placement, 12, 8);
    // Window pixels outside the placed image read as all zero, transparent black.
    const std::vector<uint8_t> expected = c.fromX < 0 ? std::vector<uint8_t>{0, 0, 0, 0}
                                                      : std::vector<uint8_t>{static_cast<uint8_t>(c.fromX),
                                                                             static_cast<uint8_t>(c.fromY), 9, 255};
    EXPECT_EQ(PixelAt(window, c.x, c.y), expected);
  }
}

// At 1/2 the effect gets points in the reduced frame's pixels; the layer keeps its size.
TEST(Downsample, PointsAreScaledFromTheFullSizeLayer) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  OwnedFrame full = MakeFrame(721, 221, 8);
  OwnedFrame half = DownsampleFrame(full, 2);
  // Ratios of 1/2 in both directions make this a half-size draft render.
  host->instance.downsampleX = {1, 2};
  host->instance.downsampleY = {1, 2};
  // The layer is 721 x 221 while the half frame is 361 x 111.
  SetLayerSize(host->instance, full.width, full.height);
  HostParamValue point = ReadParamValue(host->instance, PARAM_WP1_POSITION);
  point.point.xValue = 3;  // 1.5 fixed steps after halving: rounds away from zero
  // -101 pixels in 16.16 fixed point, which halves to exactly -50.5 pixels, -101 * 32768.
  point.point.yValue = -101 * 65536;
  StoreParamValue(host->instance, PARAM_WP1_POSITION, point);
  const HostFrame view = FrameView(half);
  CommandParams params = PrepareCommandParams(host->instance, &view);
  // The default, 50% of 721 x 221 px, is 360.5, 110.5 in the layer's pixels.
  EXPECT_EQ(params.records[PARAM_START_POINT].u.point.xValue, 721 * 32768 / 2);
  EXPECT_EQ(params.records[PARAM_START_POINT].u.point.yValue, 221 * 32768 / 2);
  EXPECT_EQ(params.records[PARAM_WP1_POSITION].u.point.xValue, 2);
  EXPECT_EQ(params.records[PARAM_WP1_POSITION].u.point.yValue, -101 * 32768);
  TakeBackCommandParams(host->instance, params);
  OwnedFrame output = MakeFrame(half.width, half.height, 8);
  // The same instance settings must render the half frame without error.
  ASSERT_EQ(RenderFrame(host->instance, view, FrameView(output), 0), kHostErrorNone);
  EXPECT_EQ(host->instance.layerWidth, 721);  // a draft frame is not the layer's size
}
