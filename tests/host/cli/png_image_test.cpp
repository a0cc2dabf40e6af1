// PNG files as the command line writes them: valid files that read back
// pixel for pixel, whatever the image holds.
#include "host/cli/png_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/png_encodings.h"
#include "tests/scratch_directory.h"

namespace {

// A PNG's samples as stored (RGBA rows, 16-bit ones as their values), read
// with libpng's own reader, so that nothing converts them on the way.
struct StoredPng {
  int bitDepth = 0;
  std::vector<uint16_t> samples;
};

StoredPng ReadStoredPng(const std::string& bytes) {
  struct Source {
    const std::string* bytes;
    size_t at;
  } source{&bytes, 0};
  StoredPng stored;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t length) {
      auto* from = static_cast<Source*>(png_get_io_ptr(p));
      if (from->at + length > from->bytes->size()) png_error(p, "the file ends early");
      std::memcpy(out, from->bytes->data() + from->at, length);
      from->at += length;
    });
    png_read_info(png, info);
    stored.bitDepth = png_get_bit_depth(png, info);
    std::vector<uint8_t> row(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
      png_read_row(png, row.data(), nullptr);
      for (size_t i = 0; i < row.size(); i += stored.bitDepth / 8) {
        stored.samples.push_back(stored.bitDepth == 16 ? static_cast<uint16_t>(row[i] << 8 | row[i + 1]) : row[i]);
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return stored;
}

TEST(PngImage, WrittenFilesReadBackIdentically) {
  std::mt19937 rng(3);
  const ScratchDirectory scratch("png-round-trip");
  const std::string path = scratch.File("round_trip.png");
  for (auto [w, h, kind] : {std::tuple{1, 1, 0}, {2, 3, 1}, {1, 17, 2}, {97, 45, 0}, {97, 45, 1}, {97, 45, 2},
                            {4100, 3, 2}, {320, 180, 3}}) {
    RgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      switch (kind) {
        case 0: image.pixels[i] = static_cast<uint8_t>(rng()); break;         // noise, partly transparent
        case 1: image.pixels[i] = 0; break;                                   // all transparent
        case 2: image.pixels[i] = (i / 4) % 7 < 3 ? 255 : 0; break;          // runs of ink
        default: image.pixels[i] = static_cast<uint8_t>((i / 4 % w) * 255 / w); break;  // gradient
      }
    }
    std::string error;
    ASSERT_TRUE(WritePngFile(path, image, error)) << error;
    RgbaImage back;
    ASSERT_TRUE(ReadPngFile(path, back, error)) << error;
    EXPECT_TRUE(back.width == w && back.height == h && back.pixels == image.pixels) << w << "x" << h << " kind " << kind;
  }
  // An 8-bit frame encodes as its image does.
  RgbaImage image{61, 7, std::vector<uint8_t>(61 * 7 * 4)};
  for (uint8_t& byte : image.pixels) byte = static_cast<uint8_t>(rng());
  OwnedFrame frame = FrameFromImage(image, 8);
  std::string fromFrame, fromImage, error;
  ASSERT_TRUE(EncodeFramePng(FrameView(frame), fromFrame, error)) << error;
  ASSERT_TRUE(EncodePng(image, fromImage, error)) << error;
  EXPECT_EQ(fromFrame, fromImage);
  std::string bytes;
  EXPECT_FALSE(EncodePng(RgbaImage{2, 2, std::vector<uint8_t>(15)}, bytes, error));
}

// Every colour type, bit depth and interlace method, with and without a
// tRNS chunk, reads from a file and from memory as the same image written
// 8-bit RGBA without interlacing: Adam7 passes that skip rows or columns
// (1 x 1, 6 x 5) and partly filled ones (37 x 23).
TEST(PngImage, EveryEncodingReadsAsItsEightBitPlainTwin) {
  std::mt19937 rng(5);
  const ScratchDirectory scratch("png-encodings");
  const std::string path = scratch.File("encoded.png");
  for (const PngEncoding& encoding : EveryPngEncoding()) {
    for (auto [w, h] : {std::pair{1, 1}, {6, 5}, {37, 23}}) {
      SCOPED_TRACE(testing::Message() << "colour type " << encoding.colourType << ", " << encoding.bitDepth
                                      << " bits" << (encoding.transparency ? ", tRNS" : "")
                                      << (encoding.interlaced ? ", Adam7 " : ", ") << w << "x" << h);
      RgbaImage random{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
      for (uint8_t& byte : random.pixels) byte = static_cast<uint8_t>(rng());
      const RgbaImage image = FitImageToPngEncoding(random, encoding);
      std::string bytes, twin, error;
      ASSERT_TRUE(EncodePngAs(image, encoding, bytes));
      ASSERT_TRUE(EncodePngAs(image, PngEncoding{}, twin));
      RgbaImage fromMemory, fromFile, fromTwin;
      ASSERT_TRUE(DecodePng(reinterpret_cast<const uint8_t*>(twin.data()), twin.size(), "twin", fromTwin, error));
      EXPECT_EQ(fromTwin.pixels, image.pixels);
      ASSERT_TRUE(DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "png", fromMemory, error))
          << error;
      EXPECT_EQ(fromMemory.pixels, fromTwin.pixels);
      std::ofstream(path, std::ios::binary) << bytes;
      ASSERT_TRUE(ReadPngFile(path, fromFile, error)) << error;
      EXPECT_EQ(fromFile.pixels, fromTwin.pixels);
    }
  }
}

// Frames rendered deeper keep their values: 16-bit PNGs, the host's 16-bit
// channels (white at 32768) and float channels scaled to 0..65535, halves up.
TEST(PngImage, DeeperFramesAreWrittenAs16BitFilesKeepingTheirValues) {
  const std::vector<uint16_t> host16 = {0, 1, 16384, 32767, 32768, 40000};
  const std::vector<float> floats = {-0.5f, std::nanf(""), 0.25f, 0.5f, 1.0f, 2.0f};
  const std::vector<std::vector<uint16_t>> expected = {{0, 2, 32768, 65533, 65535, 65535},
                                                       {0, 0, 16384, 32768, 65535, 65535}};
  for (int32_t depth : {16, 32}) {
    // One opaque grey pixel per value: alpha, red, green, blue.
    OwnedFrame frame = MakeFrame(6, 1, depth);
    for (size_t x = 0; x < 6; ++x) {
      for (size_t c = 0; c < 4; ++c) {
        const size_t at = x * 4 + c;
        if (depth == 16) {
          const uint16_t value = c == 0 ? uint16_t{32768} : host16[x];
          std::memcpy(&frame.storage[at * 2], &value, 2);
        } else {
          const float value = c == 0 ? 1.0f : floats[x];
          std::memcpy(&frame.storage[at * 4], &value, 4);
        }
      }
    }
    std::string bytes, error;
    ASSERT_TRUE(EncodeFramePng(FrameView(frame), bytes, error)) << error;
    const StoredPng stored = ReadStoredPng(bytes);
    ASSERT_EQ(stored.bitDepth, 16) << depth;
    std::vector<uint16_t> want;
    for (uint16_t value : expected[depth == 16 ? 0 : 1]) want.insert(want.end(), {value, value, value, 65535});
    EXPECT_EQ(stored.samples, want) << depth;
  }
}

}  // namespace
