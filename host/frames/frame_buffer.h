// Frames the host owns, and their conversion to and from 8-bit RGBA images.
// Frames hold alpha, red, green, blue per pixel at 8, 16 (white 32768) or
// 32-bit float per channel, with rowBytes = width x pixel size (no padding):
// the effect tells the depth from rowBytes / width.
#pragma once

#include <cstdint>
#include <vector>

#include "host_interface/host_frame.h"

// The largest frame the host makes: 30000 pixels a side, as the real host.
constexpr int32_t kMaxFrameSide = 30000;

// Straight (not premultiplied) RGBA, 8 bits per channel, rows without gaps.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

struct OwnedFrame {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 8;  // bits per channel: 8, 16 or 32
  std::vector<uint8_t> storage;
};

bool IsFrameDepth(int32_t depth);
int32_t DepthPixelBytes(int32_t depth);
// A frame's depth as the effect tells it, from rowBytes / width: 32 from 16
// bytes a pixel, 16 from 8, otherwise (also at width 0) 8.
int32_t DepthOfFrame(const HostFrame& frame);

OwnedFrame MakeFrame(int32_t width, int32_t height, int32_t depth);  // all channels 0
HostFrame FrameView(OwnedFrame& frame);
OwnedFrame FrameFromImage(const RgbaImage& image, int32_t depth);
// Reads any frame, its depth taken from rowBytes / width. Float channels are
// clamped to 0..1, 16-bit ones to 0..32768.
RgbaImage ImageFromFrame(const HostFrame& frame);
// Row y of a frame (with pixels) the same way, as width × 4 bytes into `out`.
void ImageRowFromFrame(const HostFrame& frame, int32_t y, uint8_t* out);
// Row y of a frame as straight RGBA of 16 bits (0 to 65535), width × 4
// values into `out`, keeping what a deeper render computed: a 16-bit channel
// (white at 32768) clamped to 32768 becomes round(v × 65535 / 32768), a float
// channel clamped to 0..1 (NaN as 0) round(v × 65535), an 8-bit one v × 257;
// halves round up.
void WideRowFromFrame(const HostFrame& frame, int32_t y, uint16_t* out);
