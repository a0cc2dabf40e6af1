#include "host/cli/png_image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

#include "host/cli/safe_output.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

constexpr size_t kSignatureBytes = 8;
// Signature, IHDR length and type, width, height, bit depth, colour type.
constexpr size_t kHeaderBytes = 26;
// Deflate spends at least two bits on a run of 258 bytes: 1032 to 1 at best.
constexpr uint64_t kBestDeflateRatio = 1032;
// A little more allows for the compressor's block headers.
constexpr uint64_t kMaxDeflateRatio = 1100;

uint32_t BigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

int ChannelsOfColourType(uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

std::string PixelsText(uint64_t width, uint64_t height) {
  return JoinText({std::to_string(width), " x ", std::to_string(height), " pixels"});
}

// Checks the first kHeaderBytes of a PNG of `totalBytes` bytes.
bool CheckPngHeader(const uint8_t* bytes, size_t available, uint64_t totalBytes, const std::string& name,
                    uint64_t maxPixels, PngHeader& header, std::string& error) {
  if (available < kSignatureBytes || png_sig_cmp(bytes, 0, kSignatureBytes) != 0) {
    error = JoinText({QuotedPath(name), " is not a PNG file"});
    return false;
  }
  if (available < kHeaderBytes || BigEndian32(bytes + 12) != 0x49484452u) {  // "IHDR"
    error = JoinText({QuotedPath(name), " is damaged: its PNG header is missing"});
    return false;
  }
  const uint64_t width = BigEndian32(bytes + 16);
  const uint64_t height = BigEndian32(bytes + 20);
  const uint64_t bitDepth = bytes[24];
  const int channels = ChannelsOfColourType(bytes[25]);
  if (width == 0 || height == 0 || channels == 0 || bitDepth == 0 || bitDepth > 16) {
    error = JoinText({QuotedPath(name), " is damaged: its PNG header declares ", PixelsText(width, height),
                      ", bit depth ", std::to_string(bitDepth), " and colour type ", std::to_string(bytes[25])});
    return false;
  }
  const uint64_t side = static_cast<uint64_t>(kMaxFrameSide);
  if (width > side || height > side) {
    error = JoinText({QuotedPath(name), " declares ", PixelsText(width, height), "; the host's largest frame is ",
                      PixelsText(side, side)});
    return false;
  }
  if (maxPixels > 0 && width * height > maxPixels) {
    error = JoinText({QuotedPath(name), " declares ", PixelsText(width, height), ", more than the ",
                      std::to_string(maxPixels), " pixels allowed here"});
    return false;
  }
  const uint64_t pixelBytes = (width * height * bitDepth * static_cast<uint64_t>(channels) + 7) / 8;
  if (pixelBytes / kMaxDeflateRatio > totalBytes) {
    error = JoinText({QuotedPath(name), " declares ", PixelsText(width, height), " but holds only ",
                      std::to_string(totalBytes), " bytes, far too few for that many; the file is damaged"});
    return false;
  }
  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  header.fileBytes = totalBytes;
  return true;
}

// Where libpng reads the file from, and what went wrong. The message is
// kept in a fixed buffer: libpng reports errors from C code, where nothing
// may throw.
struct PngInput {
  std::FILE* file = nullptr;   // or else the bytes below
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  char message[128] = {};
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  const bool read = input->file != nullptr ? std::fread(out, 1, length, input->file) == length
                                           : length <= input->size - input->at;
  if (!read) png_error(png, "the file ends early");
  if (input->file == nullptr) {
    std::memcpy(out, input->data + input->at, length);
    input->at += length;
  }
}

[[noreturn]] void KeepPngError(png_structp png, png_const_charp message) {
  auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
  std::snprintf(input->message, sizeof(input->message), "%s", message);
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

enum class PngRead { kRead, kFailed, kChanged };

// Decodes the rows into `pixels`, 8-bit RGBA of the checked header's size,
// with libpng's classic interface, which places the rows of every depth and
// interlace method right. The transformations are those libpng's simplified
// interface chose for 8-bit RGBA before, so every other file reads as it
// did: palettes, low depths and tRNS expanded, grey to RGB, 16 bits scaled
// to 8, and gamma to sRGB, 16-bit data without colour information taken as
// sRGB like 8-bit data (libpng would take it as linear and brighten it).
// libpng reports errors by a long jump back here, so this frame holds
// nothing that needs destroying.
PngRead DecodeRows(png_structp png, png_infop info, const PngHeader& header, uint8_t* pixels) {
  if (setjmp(png_jmpbuf(png)) != 0) return PngRead::kFailed;
  png_set_benign_errors(png, 1);
  // Only the chunks that make the image are read.
  static const png_byte kImageChunks[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                          'i', 'C', 'C', 'P', 0, 's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kImageChunks, sizeof(kImageChunks) / 5);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(header.width) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(header.height)) {
    return PngRead::kChanged;
  }
  const png_byte colourType = png_get_color_type(png, info);
  png_set_expand(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = static_cast<size_t>(header.width) * 4;
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unsupported pixel format");
  // Each pass fills in its own pixels of the rows.
  for (; passes > 0; --passes) {
    for (int32_t y = 0; y < header.height; ++y) png_read_row(png, pixels + static_cast<size_t>(y) * rowBytes, nullptr);
  }
  return PngRead::kRead;
}

// Reads a PNG whose header was checked from `input`, at its start.
bool ReadPng(PngInput& input, const PngHeader& header, const std::string& name, RgbaImage& image,
             std::string& error) {
  RgbaImage result;
  result.width = header.width;
  result.height = header.height;
  result.pixels.resize(static_cast<size_t>(static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height) * 4));
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, KeepPngError, IgnorePngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = JoinText({"cannot read ", QuotedPath(name), ": there is not enough memory for the PNG decoder"});
    return false;
  }
  png_set_read_fn(png, &input, ReadPngBytes);
  const PngRead read = DecodeRows(png, info, header, result.pixels.data());
  png_destroy_read_struct(&png, &info, nullptr);
  if (read != PngRead::kRead) {
    error = read == PngRead::kChanged ? JoinText({QuotedPath(name), " changed while it was read"})
                                      : JoinText({"cannot read ", QuotedPath(name), ": ", input.message});
    return false;
  }
  image = std::move(result);
  return true;
}

struct PngOutput {
  std::string* bytes;
  bool failed;
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  try {
    output->bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    output->failed = true;  // no exception may cross the library; reported when it returns
  }
}

void FlushNothing(png_structp) {}

// Rows of RGBA, 8 bits a channel or 16 in PNG's byte order (most significant
// first), one at a time; the pointer stays valid until the next call.
using PngRowSource = std::function<const uint8_t*(int32_t y)>;

// The encoding proper. Rows go unfiltered and deflated run-length only:
// several times faster than the usual settings and, for strokes on a flat
// background, smaller too. libpng reports errors by a long jump back here,
// so this frame holds nothing that needs destroying.
bool EncodeRows(png_structp png, png_infop info, int32_t width, int32_t height, int bitDepth,
                const PngRowSource& rowAt, PngOutput& output) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &output, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rowAt(y)));
  png_write_end(png, info);
  return true;
}

bool EncodeRowsToBytes(int32_t width, int32_t height, int bitDepth, const PngRowSource& rowAt, std::string& bytes,
                       std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "there is not enough memory for the PNG encoder";
    return false;
  }
  PngOutput output{&bytes, false};
  try {
    bytes.clear();
    // Frames of strokes shrink to well under an eighth of their pixels' bytes.
    bytes.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) / 2 + 1024);
  } catch (...) {
    output.failed = true;
  }
  const bool written = !output.failed && EncodeRows(png, info, width, height, bitDepth, rowAt, output);
  png_destroy_write_struct(&png, &info);
  if (!written || output.failed) {
    error = output.failed ? "there is not enough memory for the PNG data" : "the PNG encoder failed";
    return false;
  }
  return true;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` and checks its header; the file is left at its start.
bool OpenPngFile(const std::string& path, uint64_t maxPixels, OpenFile& file, PngHeader& header, std::string& error) {
  file.reset(std::fopen(path.c_str(), "rb"));
  uint8_t bytes[kHeaderBytes] = {};
  size_t got = 0;
  long size = -1;
  if (file != nullptr) {
    got = std::fread(bytes, 1, sizeof(bytes), file.get());
    if (!std::ferror(file.get()) && std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  }
  if (file == nullptr || size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    error = JoinText({"cannot read ", QuotedPath(path), ": ", std::generic_category().message(errno)});
    return false;
  }
  return CheckPngHeader(bytes, got, static_cast<uint64_t>(size), path, maxPixels, header, error);
}

}  // namespace

std::string PngNameRefusal(std::string_view path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  const bool png = extension.size() == 4 && std::equal(extension.begin(), extension.end(), ".png", [](char a, char b) {
                     return std::tolower(static_cast<unsigned char>(a)) == b;
                   });
  if (png) return "";
  return JoinText({QuotedPath(path), " does not end in .png; spindrel writes PNG images (name the file NAME.png)"});
}

uint64_t SmallestPngFileBytes(uint64_t pixels) {
  // Signature, IHDR, the IDAT chunk around the zlib header and checksum, IEND.
  constexpr uint64_t kFixedBytes = 8 + 25 + 12 + 6 + 12;
  return kFixedBytes + pixels * 4 / kBestDeflateRatio;
}

bool ReadPngHeader(const std::string& path, PngHeader& header, std::string& error) {
  OpenFile file;
  return OpenPngFile(path, 0, file, header, error);
}

bool ReadPngFile(const std::string& path, RgbaImage& image, std::string& error, uint64_t maxPixels) {
  OpenFile file;
  PngHeader header;
  if (!OpenPngFile(path, maxPixels, file, header, error)) return false;
  PngInput input;
  input.file = file.get();
  return ReadPng(input, header, path, image, error);
}

bool DecodePng(const uint8_t* data, size_t size, const std::string& name, RgbaImage& image, std::string& error,
               uint64_t maxPixels) {
  PngHeader header;
  if (!CheckPngHeader(data, size, size, name, maxPixels, header, error)) return false;
  PngInput input;
  input.data = data;
  input.size = size;
  return ReadPng(input, header, name, image, error);
}

bool EncodePng(const RgbaImage& image, std::string& bytes, std::string& error) {
  const uint64_t expected = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) * 4;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
    error = "there is no image to write";
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  return EncodeRowsToBytes(
      image.width, image.height, 8, [&](int32_t y) { return &image.pixels[static_cast<size_t>(y) * rowBytes]; },
      bytes, error);
}

bool EncodeFramePng(const HostFrame& frame, std::string& bytes, std::string& error) {
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
    error = "there is no image to write";
    return false;
  }
  const size_t samples = static_cast<size_t>(frame.width) * 4;
  if (DepthOfFrame(frame) == 8) {
    std::vector<uint8_t> row(samples);
    return EncodeRowsToBytes(
        frame.width, frame.height, 8,
        [&](int32_t y) {
          ImageRowFromFrame(frame, y, row.data());
          return row.data();
        },
        bytes, error);
  }
  std::vector<uint16_t> wide(samples);
  std::vector<uint8_t> row(samples * 2);
  return EncodeRowsToBytes(
      frame.width, frame.height, 16,
      [&](int32_t y) {
        WideRowFromFrame(frame, y, wide.data());
        for (size_t i = 0; i < samples; ++i) {
          row[2 * i] = static_cast<uint8_t>(wide[i] >> 8);
          row[2 * i + 1] = static_cast<uint8_t>(wide[i] & 0xFF);
        }
        return row.data();
      },
      bytes, error);
}

namespace {

bool WriteEncodedFile(const std::string& path, bool encoded, const std::string& bytes, std::string& error) {
  if (!encoded) {
    error = JoinText({"cannot write ", QuotedPath(path), ": ", error});
    return false;
  }
  return WriteFileSafely(path, bytes, error);
}

}  // namespace

bool WritePngFile(const std::string& path, const RgbaImage& image, std::string& error) {
  std::string bytes;
  return WriteEncodedFile(path, EncodePng(image, bytes, error), bytes, error);
}

bool WriteFramePngFile(const std::string& path, const HostFrame& frame, std::string& error) {
  std::string bytes;
  return WriteEncodedFile(path, EncodeFramePng(frame, bytes, error), bytes, error);
}
