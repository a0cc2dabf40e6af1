/*
 * Converts between host-owned frames, stored alpha, red, green, blue per pixel with packed rows,
 * and straight 8-bit RGBA images, and reads frame rows out as 8- or 16-bit RGBA. MakeFrame
 * allocates zeroed storage, FrameView exposes it as a HostFrame whose rowBytes is width times the
 * pixel size, and FrameFromImage fills it channel by channel. ImageFromFrame reads back row by row
 * through ImageRowFromFrame. That function sends 8-bit frames through a plain byte shuffle and
 * other depths through ConvertedRow with a converter picked by sample type. Reading takes the
 * depth from rowBytes / width (DepthOfFrame), not from OwnedFrame::depth, so any view must keep
 * its rows packed.
 */
#include "host/frames/frame_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kChannels = 4;
// Image order red, green, blue, alpha; frame order alpha, red, green, blue.
constexpr int kFrameChannelOfImage[kChannels] = {1, 2, 3, 0};

// Scales 0..255 to 0..32768, with adding 127 rounding to the nearest: 255 gives 32768 and 128
// gives 16448 (exactly 16448.25). The largest product, 255 x 32768, fits easily in int.
uint16_t To16(uint8_t value) { return static_cast<uint16_t>((value * 32768 + 127) / 255); }

// 16-bit channels can hold values above white, so they are clamped to 32768 before scaling; adding
// 16384 rounds halves up, so 16384 gives exactly 128 and 32768 gives 255.
uint8_t From16(uint16_t value) {
  const uint32_t clamped = std::min<uint32_t>(value, 32768);
  return static_cast<uint8_t>((clamped * 255 + 16384) / 32768);
}

// The negated test sends NaN and everything up to 0 to black; 0.5 becomes 127.5 + 0.5 and
// truncates to 128.
uint8_t FromFloat(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  if (value >= 1.0f) return 255;
  return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Clamped to white, then rescaled so 32768 maps to 65535 and 16384 to 32768; 32768 x 65535 still
// fits in uint32.
uint16_t Wide16(uint16_t value) {
  const uint32_t clamped = std::min<uint32_t>(value, 32768);
  return static_cast<uint16_t>((clamped * 65535 + 16384) / 32768);
}

// Computed in double so that the x 65535 product keeps its precision; 0.5 gives floor(32768.0) =
// 32768.
uint16_t WideFloat(float value) {
  if (!(value > 0.0f)) return 0;  // also NaN
  if (value >= 1.0f) return 65535;
  return static_cast<uint16_t>(std::floor(static_cast<double>(value) * 65535.0 + 0.5));
}

// A straight byte shuffle, with nothing aliased, so that compilers vectorise it.
void ImageRowFrom8Bit(const uint8_t* __restrict row, uint8_t* __restrict out, size_t width) {
  // At depth 8 every channel is one byte, so i indexes the frame row and the output row alike and
  // steps one pixel of four channels at a time.
  for (size_t i = 0; i < width * kChannels; i += kChannels) {
    for (int c = 0; c < kChannels; ++c) {
      out[i + static_cast<size_t>(c)] = row[i + static_cast<size_t>(kFrameChannelOfImage[c])];
    }
  }
}

// The overload is chosen by the type ConvertedRow reads, so a single converter serves all three
// depths; 8-bit values pass through unchanged.
struct To8Bit {
  uint8_t operator()(float value) const { return FromFloat(value); }
  uint8_t operator()(uint16_t value) const { return From16(value); }
  uint8_t operator()(uint8_t value) const { return value; }
};

struct To16Bit {
  uint16_t operator()(float value) const { return WideFloat(value); }
  uint16_t operator()(uint16_t value) const { return Wide16(value); }
  // Multiplying by 257 repeats the byte in both halves, so 255 maps exactly to 65535 and 0 to 0.
  uint16_t operator()(uint8_t value) const { return static_cast<uint16_t>(value * 257); }
};

// Row y in image order, each channel converted by `convert` from the
// frame's float, 16-bit or 8-bit value.
template <typename Sample, typename Convert>
void ConvertedRow(const HostFrame& frame, int32_t y, Sample* out, const Convert& convert) {
  // y is widened to ptrdiff_t before multiplying, so the row offset of a large frame does not
  // overflow int32.
  const uint8_t* row = static_cast<const uint8_t*>(frame.pixels) + static_cast<std::ptrdiff_t>(y) * frame.rowBytes;
  const int32_t depth = DepthOfFrame(frame);
  for (int32_t x = 0; x < frame.width; ++x) {
    Sample* target = out + static_cast<size_t>(x) * kChannels;
    for (int c = 0; c < kChannels; ++c) {
      const size_t channel = static_cast<size_t>(x) * kChannels + static_cast<size_t>(kFrameChannelOfImage[c]);
      if (depth == 32) {
        float value = 0.0f;
        // Copied out with memcpy rather than read through a cast, so the read holds whatever the
        // alignment of the byte row.
        std::memcpy(&value, row + channel * sizeof(float), sizeof(value));
        target[c] = convert(value);
      } else if (depth == 16) {
        uint16_t value = 0;
        std::memcpy(&value, row + channel * sizeof(uint16_t), sizeof(value));
        target[c] = convert(value);
      } else {
        target[c] = convert(row[channel]);
      }
    }
  }
}

}  // namespace

bool IsFrameDepth(int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }

// Four channels of 1, 2 or 4 bytes; any depth other than 16 or 32 counts as 4 bytes a pixel.
int32_t DepthPixelBytes(int32_t depth) { return depth == 32 ? 16 : depth == 16 ? 8 : 4; }

int32_t DepthOfFrame(const HostFrame& frame) {
  // Integer division: width 10 with rowBytes 80 gives 8 bytes a pixel, hence depth 16; a width of
  // 0 avoids dividing and gives 8.
  const int32_t perPixel = frame.width > 0 ? frame.rowBytes / frame.width : 0;
  if (perPixel >= 16) return 32;
  if (perPixel >= 8) return 16;
  return 8;
}

OwnedFrame MakeFrame(int32_t width, int32_t height, int32_t depth) {
  OwnedFrame frame;
  // Negative sizes become 0, so an invalid request yields an empty frame rather than a huge
  // allocation; depth is kept unchecked.
  frame.width = std::max(width, 0);
  frame.height = std::max(height, 0);
  frame.depth = depth;
  frame.storage.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) *
                           static_cast<size_t>(DepthPixelBytes(depth)),
                       0);
  return frame;
}

HostFrame FrameView(OwnedFrame& frame) {
  HostFrame view{};
  // A frame with no pixels gets a null pointer, which ImageFromFrame treats as empty.
  view.pixels = frame.storage.empty() ? nullptr : frame.storage.data();
  view.rowBytes = frame.width * DepthPixelBytes(frame.depth);
  view.width = frame.width;
  view.height = frame.height;
  return view;
}

OwnedFrame FrameFromImage(const RgbaImage& image, int32_t depth) {
  OwnedFrame frame = MakeFrame(image.width, image.height, depth);
  const size_t pixelCount = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  // An image with fewer bytes than width x height x 4 is not read at all; the result is a 0 x 0
  // frame.
  if (image.pixels.size() < pixelCount * kChannels) return MakeFrame(0, 0, depth);
  for (size_t i = 0; i < pixelCount; ++i) {
    const uint8_t* source = &image.pixels[i * kChannels];
    for (int c = 0; c < kChannels; ++c) {
      const size_t channel = i * kChannels + static_cast<size_t>(kFrameChannelOfImage[c]);
      if (depth == 32) {
        // Dividing by 255 makes 255 exactly 1.0, the white that FromFloat maps back to 255.
        const float value = source[c] / 255.0f;
        std::memcpy(&frame.storage[channel * sizeof(float)], &value, sizeof(value));
      } else if (depth == 16) {
        const uint16_t value = To16(source[c]);
        std::memcpy(&frame.storage[channel * sizeof(uint16_t)], &value, sizeof(value));
      } else {
        frame.storage[channel] = source[c];
      }
    }
  }
  return frame;
}

void ImageRowFromFrame(const HostFrame& frame, int32_t y, uint8_t* out) {
  // 8-bit frames need no conversion, so they take the aliasing-free shuffle instead of the
  // per-channel branch in ConvertedRow.
  if (DepthOfFrame(frame) == 8) {
    const uint8_t* row = static_cast<const uint8_t*>(frame.pixels) + static_cast<std::ptrdiff_t>(y) * frame.rowBytes;
    ImageRowFrom8Bit(row, out, static_cast<size_t>(frame.width));
    return;
  }
  ConvertedRow(frame, y, out, To8Bit{});
}

void WideRowFromFrame(const HostFrame& frame, int32_t y, uint16_t* out) { ConvertedRow(frame, y, out, To16Bit{}); }

RgbaImage ImageFromFrame(const HostFrame& frame) {
  RgbaImage image;
  // A null, zero-width or zero-height frame gives the default 0 x 0 image with no pixels.
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return image;
  image.width = frame.width;
  image.height = frame.height;
  image.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * kChannels);
  for (int32_t y = 0; y < frame.height; ++y) {
    // Output rows are packed at width x 4 bytes each, whatever the frame's rowBytes.
    ImageRowFromFrame(frame, y, &image.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) * kChannels]);
  }
  return image;
}
