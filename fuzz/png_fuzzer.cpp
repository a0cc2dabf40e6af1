// Reads PNG files from bytes: refused with a reason, or read into an image
// of the declared size that writes and reads back to the same pixels, and
// that reads the same again from a file of another colour type, bit depth
// or interlace method that holds it (png_encodings.h), picked by the input.
#include "host/cli/png_image.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/png_encodings.h"

namespace {

// Larger images would slow the search down more than they add to it.
constexpr size_t kMaxReencodedPixels = 1 << 16;

// Mutations rarely keep chunk checksums right, and the reader refuses a bad
// one at once: the checksums are made right first, so that inputs reach the
// decoding.
std::vector<uint8_t> WithChunkChecksums(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint64_t length = (uint64_t{bytes[at]} << 24) | (uint64_t{bytes[at + 1]} << 16) |
                            (uint64_t{bytes[at + 2]} << 8) | uint64_t{bytes[at + 3]};
    if (length > bytes.size() - at - 12) break;
    const uLong crc = crc32(0, &bytes[at + 4], static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i) bytes[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + static_cast<size_t>(length);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes = WithChunkChecksums(data, size);
  RgbaImage image;
  std::string error;
  // A limit like the one a run's memory check gives.
  if (!DecodePng(bytes.data(), bytes.size(), "input.png", image, error, uint64_t{1} << 22)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    std::abort();
  }
  std::string written;
  RgbaImage again;
  if (!EncodePng(image, written, error) ||
      !DecodePng(reinterpret_cast<const uint8_t*>(written.data()), written.size(), "again.png", again, error) ||
      again.pixels != image.pixels) {
    std::fprintf(stderr, "fuzz finding: an image read does not write and read back: %s\n", error.c_str());
    std::abort();
  }
  if (image.pixels.size() / 4 > kMaxReencodedPixels) return 0;
  const std::vector<PngEncoding> encodings = EveryPngEncoding();
  const PngEncoding& encoding = encodings[crc32(0, data, static_cast<uInt>(size)) % encodings.size()];
  const RgbaImage fitted = FitImageToPngEncoding(image, encoding);
  if (!EncodePngAs(fitted, encoding, written) ||
      !DecodePng(reinterpret_cast<const uint8_t*>(written.data()), written.size(), "again.png", again, error) ||
      again.pixels != fitted.pixels) {
    std::fprintf(stderr, "fuzz finding: colour type %d at %d bits%s%s does not read as written: %s\n",
                 encoding.colourType, encoding.bitDepth, encoding.transparency ? " with tRNS" : "",
                 encoding.interlaced ? ", interlaced," : "", error.c_str());
    std::abort();
  }
  return 0;
}
