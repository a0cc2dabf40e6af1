/*
 * Turns the in-process analysis into the bytes of the analyse command's files. A mask becomes an
 * opaque grey RGBA image ready for PNG encoding, the distance field becomes a little-endian
 * Portable Float Map, and the chains become JSON text with one chain per line. The three functions
 * share no state and may be called in any order.
 */
#include "host/cli/analysis_files.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "host/text/text_join.h"

namespace {

nlohmann::json PointList(const std::vector<AnalysisPixel>& points) {
  nlohmann::json list = nlohmann::json::array();
  for (const AnalysisPixel& p : points) list.push_back({p.x, p.y});
  return list;
}

// Floats widen to double without loss, so the JSON holds each sub-pixel value exactly.
nlohmann::json PointList(const std::vector<AnalysisPoint>& points) {
  nlohmann::json list = nlohmann::json::array();
  for (const AnalysisPoint& p : points) list.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  return list;
}

}  // namespace

RgbaImage MaskImage(const AnalysisMask& mask) {
  RgbaImage image;
  image.width = mask.width;
  image.height = mask.height;
  // The pixel count follows the cells, not width x height; any non-zero cell becomes 255 in all
  // three colour channels.
  image.pixels.resize(mask.cells.size() * 4);
  for (size_t i = 0; i < mask.cells.size(); ++i) {
    const uint8_t grey = mask.cells[i] != 0 ? 255 : 0;
    uint8_t* pixel = &image.pixels[i * 4];
    pixel[0] = grey;
    pixel[1] = grey;
    pixel[2] = grey;
    pixel[3] = 255;
  }
  return image;
}

bool FloatImagePfm(int32_t width, int32_t height, const std::vector<float>& values, std::string& bytes) {
  // Negative sides are clamped to 0 before the size_t product so they cannot wrap. For 3 x 2 the
  // header "Pf\n3 2\n-1.0\n" is 12 bytes and 24 float bytes follow.
  const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  if (width <= 0 || height <= 0 || values.size() != count) return false;
  bytes = JoinText({"Pf\n", std::to_string(width), " ", std::to_string(height), "\n-1.0\n"});
  const size_t header = bytes.size();
  bytes.resize(header + count * 4);
  size_t at = header;
  // Rows are written from the last row of values to the first, and each float is written low byte
  // first whatever the machine's byte order, to match the -1.0 scale.
  for (int32_t y = height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < width; ++x) {
      uint32_t bits = 0;
      std::memcpy(&bits, &values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)], 4);
      for (int shift = 0; shift < 32; shift += 8) bytes[at++] = static_cast<char>((bits >> shift) & 0xFF);
    }
  }
  return true;
}

std::string ChainsJsonText(const InProcessAnalysis& analysis) {
  std::string text = JoinText({"{\n\"width\": ", std::to_string(analysis.maskWidth), ",\n\"height\": ",
                               std::to_string(analysis.maskHeight), ",\n\"chains\": ["});
  for (size_t i = 0; i < analysis.chains.size(); ++i) {
    const AnalysedChain& chain = analysis.chains[i];
    nlohmann::ordered_json entry;
    // The label falls back to position + 1 when labels is shorter than chains; ordered_json keeps
    // the keys in the order they are set here.
    entry["label"] = i < analysis.labels.size() ? analysis.labels[i] : static_cast<int32_t>(i + 1);
    entry["closed"] = chain.closed;
    entry["points"] = PointList(chain.points);
    if (chain.fpoints.size() == chain.points.size()) entry["fpoints"] = PointList(chain.fpoints);
    text += i == 0 ? "\n" : ",\n";
    text += entry.dump();
  }
  // With no chains the array closes on the same line, giving "chains": [] followed by the closing
  // brace.
  text += analysis.chains.empty() ? "]\n}\n" : "\n]\n}\n";
  return text;
}
