// One image written by libpng in each colour type, bit depth and interlace
// method a PNG may have, for the reader's tests and its fuzz target: every
// such file must read as the 8-bit RGBA image it holds. Header-only and free
// of the fuzzer runtime.
#pragma once

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frames/frame_buffer.h"

struct PngEncoding {
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk: a transparent key colour, or the palette's alpha
};

// Grey (plain and with a transparent key) at 1, 2, 4, 8 and 16 bits, grey
// and alpha, RGB (plain and keyed) and RGBA at 8 and 16, a palette (opaque
// and with alpha) at 1, 2, 4 and 8 bits; each plain and Adam7-interlaced.
inline std::vector<PngEncoding> EveryPngEncoding() {
  struct Kind {
    int colourType;
    bool transparency;
    std::vector<int> depths;
  };
  const Kind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, false, {1, 2, 4, 8, 16}},   {PNG_COLOR_TYPE_GRAY, true, {1, 2, 4, 8, 16}},
      {PNG_COLOR_TYPE_GRAY_ALPHA, false, {8, 16}},      {PNG_COLOR_TYPE_RGB, false, {8, 16}},
      {PNG_COLOR_TYPE_RGB, true, {8, 16}},              {PNG_COLOR_TYPE_PALETTE, false, {1, 2, 4, 8}},
      {PNG_COLOR_TYPE_PALETTE, true, {1, 2, 4, 8}},     {PNG_COLOR_TYPE_RGB_ALPHA, false, {8, 16}},
  };
  std::vector<PngEncoding> encodings;
  for (const bool interlaced : {false, true}) {
    for (const Kind& kind : kinds) {
      for (const int depth : kind.depths) encodings.push_back({kind.colourType, depth, interlaced, kind.transparency});
    }
  }
  return encodings;
}

namespace png_encodings_detail {

// A grey or colour value at `depth` bits (up to 8) that reads back exactly.
inline uint8_t Quantised(uint8_t value, int depth) {
  if (depth >= 8) return value;
  const int top = (1 << depth) - 1;
  return static_cast<uint8_t>((value * top + 127) / 255 * (255 / top));
}

// The transparent key of grey and RGB: the first level above black.
inline uint8_t KeyLevel(int depth) { return Quantised(static_cast<uint8_t>(255 / ((1 << std::min(depth, 8)) - 1)), depth); }

// The sample of `depth` bits for a value on the depth's levels.
inline unsigned Sample(uint8_t value, int depth) {
  return depth == 16 ? value * 257u : depth == 8 ? value : value * ((1u << depth) - 1) / 255;
}

// Appends a sample to a row: packed from the high bit, 16 bits big-endian.
inline void Pack(std::vector<png_byte>& row, size_t& bit, unsigned sample, int depth) {
  if (depth == 16) {
    row[bit / 8] = static_cast<png_byte>(sample >> 8);
    row[bit / 8 + 1] = static_cast<png_byte>(sample);
  } else {
    row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (sample << (8 - depth - static_cast<int>(bit % 8))));
  }
  bit += static_cast<size_t>(depth);
}

inline uint32_t Rgba(const uint8_t* pixel) {
  return (uint32_t{pixel[0]} << 24) | (uint32_t{pixel[1]} << 16) | (uint32_t{pixel[2]} << 8) | pixel[3];
}

// The palette of an image already fitted to one.
inline std::vector<uint32_t> PaletteOf(const RgbaImage& image) {
  std::vector<uint32_t> palette;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    const uint32_t colour = Rgba(&image.pixels[i]);
    if (std::find(palette.begin(), palette.end(), colour) == palette.end()) palette.push_back(colour);
  }
  return palette;
}

struct Output {
  std::string* bytes;
  bool failed;
};

inline void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  try {
    output->bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    output->failed = true;
  }
}

inline void FlushNothing(png_structp) {}

// libpng reports errors by a long jump back here: nothing in this frame needs destroying.
inline bool Write(png_structp png, png_infop info, int32_t width, int32_t height, const PngEncoding& encoding,
                  png_colorp palette, int paletteSize, png_bytep alphas, png_color_16p key, png_bytepp rows,
                  Output& output) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &output, Append, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), encoding.bitDepth,
               encoding.colourType, encoding.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (encoding.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, paletteSize);
  if (encoding.transparency) png_set_tRNS(png, info, alphas, alphas != nullptr ? paletteSize : 0, key);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace png_encodings_detail

// `image` changed as little as needed for `encoding` to hold it exactly:
// grey from the red channel, values on the depth's levels, opaque without
// alpha; with a transparent key, alpha 0 or 255 and every transparent pixel
// the key colour, which no opaque pixel has; at most as many colours as the
// palette takes.
inline RgbaImage FitImageToPngEncoding(RgbaImage image, const PngEncoding& encoding) {
  using namespace png_encodings_detail;
  const bool grey = (encoding.colourType & PNG_COLOR_MASK_COLOR) == 0;
  const bool palette = encoding.colourType == PNG_COLOR_TYPE_PALETTE;
  const bool alpha = (encoding.colourType & PNG_COLOR_MASK_ALPHA) != 0 || (palette && encoding.transparency);
  const bool keyed = encoding.transparency && !palette;
  const int depth = palette ? 8 : encoding.bitDepth;
  const uint8_t key = KeyLevel(depth);
  std::vector<uint32_t> colours;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    uint8_t* pixel = &image.pixels[i];
    for (int c = 0; c < 3; ++c) pixel[c] = Quantised(grey ? pixel[0] : pixel[c], depth);
    if (!alpha) pixel[3] = keyed && pixel[3] < 128 ? 0 : 255;
    const bool isKey = pixel[0] == key && pixel[1] == key && pixel[2] == key;
    if (keyed && (pixel[3] == 0 || isKey)) std::fill(pixel, pixel + 3, pixel[3] == 0 ? key : 0);
    if (!palette) continue;
    if (std::find(colours.begin(), colours.end(), Rgba(pixel)) != colours.end()) continue;
    if (colours.size() < (size_t{1} << encoding.bitDepth)) {
      colours.push_back(Rgba(pixel));
    } else {
      const uint32_t used = colours[(i / 4) % colours.size()];
      for (int c = 0; c < 4; ++c) pixel[c] = static_cast<uint8_t>(used >> (24 - 8 * c));
    }
  }
  return image;
}

// The PNG file of an image fitted to `encoding` (FitImageToPngEncoding), rows
// filtered and compressed as libpng chooses. False when libpng refused it.
inline bool EncodePngAs(const RgbaImage& image, const PngEncoding& encoding, std::string& bytes) {
  using namespace png_encodings_detail;
  const int depth = encoding.bitDepth;
  const bool palette = encoding.colourType == PNG_COLOR_TYPE_PALETTE;
  const std::vector<uint32_t> colours = palette ? PaletteOf(image) : std::vector<uint32_t>();
  if (palette && colours.size() > (size_t{1} << depth)) return false;
  std::vector<png_color> entries;
  std::vector<png_byte> alphas;
  for (const uint32_t colour : colours) {
    entries.push_back({static_cast<png_byte>(colour >> 24), static_cast<png_byte>(colour >> 16),
                       static_cast<png_byte>(colour >> 8)});
    alphas.push_back(static_cast<png_byte>(colour));
  }
  // Which of R, G, B, A each sample of a pixel is.
  const std::vector<int> channels = encoding.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? std::vector<int>{0, 3}
                                    : encoding.colourType == PNG_COLOR_TYPE_RGB      ? std::vector<int>{0, 1, 2}
                                    : encoding.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? std::vector<int>{0, 1, 2, 3}
                                                                                      : std::vector<int>{0};
  const size_t rowBits = static_cast<size_t>(image.width) * channels.size() * static_cast<size_t>(depth);
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(image.height), std::vector<png_byte>((rowBits + 7) / 8));
  std::vector<png_bytep> rowPointers;
  const uint8_t* pixel = image.pixels.data();
  for (std::vector<png_byte>& row : rows) {
    rowPointers.push_back(row.data());
    for (size_t x = 0, bit = 0; x < static_cast<size_t>(image.width); ++x, pixel += 4) {
      for (const int channel : channels) {
        const auto index = static_cast<unsigned>(std::find(colours.begin(), colours.end(), Rgba(pixel)) - colours.begin());
        Pack(row, bit, palette ? index : Sample(pixel[channel], depth), depth);
      }
    }
  }
  const auto keySample = static_cast<png_uint_16>(Sample(KeyLevel(depth), depth));
  png_color_16 key{0, keySample, keySample, keySample, keySample};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  Output output{&bytes, false};
  bytes.clear();
  const bool written = info != nullptr && Write(png, info, image.width, image.height, encoding, entries.data(),
                                                static_cast<int>(entries.size()), palette ? alphas.data() : nullptr,
                                                palette ? nullptr : &key, rowPointers.data(), output);
  png_destroy_write_struct(&png, &info);
  return written && !output.failed;
}
