/*
 * Reduces frames for draft renders by point sampling and shows a reduced layer image at full size
 * in a window. DownsampleFrame copies every factor-th pixel whole, in any depth. PlaceLayerImage
 * maps each window pixel centre back through the placement and pixelScale to one image pixel.
 */
#include "host/frames/frame_resample.h"

#include <cmath>
#include <cstring>

OwnedFrame DownsampleFrame(const OwnedFrame& frame, int32_t factor) {
  // Any factor below 1 is treated as 1, which copies the frame.
  if (factor < 1) factor = 1;
  // Rounds up so the last partial block still gets a pixel: width 5 at factor 2 gives 3 columns,
  // sampled from source columns 0, 2 and 4.
  const int32_t width = (frame.width + factor - 1) / factor;
  const int32_t height = (frame.height + factor - 1) / factor;
  OwnedFrame reduced = MakeFrame(width, height, frame.depth);
  const auto pixelBytes = static_cast<size_t>(DepthPixelBytes(frame.depth));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t from =
          (static_cast<size_t>(y) * factor * frame.width + static_cast<size_t>(x) * factor) * pixelBytes;
      const size_t to = (static_cast<size_t>(y) * width + x) * pixelBytes;
      std::memcpy(reduced.storage.data() + to, frame.storage.data() + from, pixelBytes);
    }
  }
  return reduced;
}

RgbaImage PlaceLayerImage(const RgbaImage& image, int32_t pixelScale, const PlaneTransform& placement, int32_t width,
                          int32_t height) {
  // Starts fully transparent black and is returned as it is when pixelScale or the placement is
  // unusable.
  RgbaImage window{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
  if (pixelScale < 1 || !IsUsableTransform(placement)) return window;
  for (int32_t y = 0; y < height; ++y) {
    // Takes the window pixel centre back into layer pixels, then down to image rows. With offset
    // 0, scale 1 and pixelScale 2, window row 3 maps to 3.5, then 1.75, so image row 1.
    const double layerY = ((y + 0.5) - placement.offsetY) / placement.scaleY;
    const double row = std::floor(layerY / pixelScale);
    // Written negated so that NaN is skipped as well as rows outside the image; floor keeps
    // negative positions below 0.
    if (!(row >= 0.0 && row < image.height)) continue;
    for (int32_t x = 0; x < width; ++x) {
      const double layerX = ((x + 0.5) - placement.offsetX) / placement.scaleX;
      const double column = std::floor(layerX / pixelScale);
      if (!(column >= 0.0 && column < image.width)) continue;
      const size_t from = (static_cast<size_t>(row) * image.width + static_cast<size_t>(column)) * 4;
      std::memcpy(window.pixels.data() + (static_cast<size_t>(y) * width + x) * 4, image.pixels.data() + from, 4);
    }
  }
  return window;
}
