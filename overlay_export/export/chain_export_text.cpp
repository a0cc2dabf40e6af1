/*
 * Builds the JSON and SVG export texts in memory from chain records. Each builder writes a header
 * carrying the size, then walks the records in order and hands each kept record to a helper that
 * appends to the same string. PointAt and AppendPair are shared, so both formats choose
 * coordinates the same way.
 */
#include "overlay_export/export/chain_export_text.h"

#include "overlay_export/export/number_text.h"

// Indexed by a record's position modulo 12, so index 12 takes the first colour again.
const char* const kSvgPathPalette[12] = {"#FF5050", "#3CDC3C", "#3C3CDC", "#FFC828", "#C83CFF", "#3CDCDC",
                                         "#FF8C28", "#B464FF", "#64FFB4", "#FF6496", "#64B4FF", "#C8FF64"};

namespace {

// Point k of the record as floats: the sub-pixel point when the record has
// them, else the integer point.
FloatPoint PointAt(const ChainRecord& record, size_t k) {
  // Callers keep k below points.size(), and float points are used only when there is one per
  // point, so k is valid in fpoints too.
  if (ChainHasFloatPoints(record)) return record.fpoints[k];
  return {static_cast<float>(record.points[k].x), static_cast<float>(record.points[k].y)};
}

// The separator is "," inside JSON arrays and " " in SVG path data.
void AppendPair(std::string& out, FloatPoint p, int decimals, const char* separator) {
  AppendFixed(out, p.x, decimals);
  out += separator;
  AppendFixed(out, p.y, decimals);
}

void AppendJsonHandles(std::string& out, const std::vector<FloatPoint>& handles) {
  for (size_t k = 0; k < handles.size(); ++k) {
    if (k > 0) out += ',';
    out += '[';
    AppendPair(out, handles[k], 3, ",");
    out += ']';
  }
}

// Integer points are written exactly and float points at two decimals. Handles go in only when
// both match the point count.
void AppendJsonRecord(std::string& out, const ChainRecord& record) {
  out += record.closed ? "{\"closed\":true,\"points\":[" : "{\"closed\":false,\"points\":[";
  const bool floats = ChainHasFloatPoints(record);
  for (size_t k = 0; k < record.points.size(); ++k) {
    if (k > 0) out += ',';
    out += '[';
    if (floats) {
      AppendPair(out, record.fpoints[k], 2, ",");
    } else {
      AppendInteger(out, record.points[k].x);
      out += ',';
      AppendInteger(out, record.points[k].y);
    }
    out += ']';
  }
  out += ']';
  if (ChainHasHandles(record)) {
    out += ",\"inT\":[";
    AppendJsonHandles(out, record.inT);
    out += "],\"outT\":[";
    AppendJsonHandles(out, record.outT);
    out += ']';
  }
  out += '}';
}

// Point 0 is read unchecked, so the record needs at least one point. Each control point is a
// handle added to its point: from (10,0) with outT (2,0) to (20,5) with inT (-3,0), the segment is
// C12 0 17 5 20 5.
void AppendSvgPath(std::string& out, const ChainRecord& record, const char* colour, int32_t strokeWidth) {
  out += "  <path d=\"M";
  AppendPair(out, PointAt(record, 0), 2, " ");
  const bool tangents = ChainHasHandles(record);
  for (size_t k = 1; k < record.points.size(); ++k) {
    const FloatPoint end = PointAt(record, k);
    if (tangents) {
      out += " C";
      AppendPair(out, Add(PointAt(record, k - 1), record.outT[k - 1]), 2, " ");
      out += ' ';
      AppendPair(out, Add(end, record.inT[k]), 2, " ");
      out += ' ';
    } else {
      out += " L";
    }
    AppendPair(out, end, 2, " ");
  }
  if (record.closed) out += " Z";
  out += "\" fill=\"none\" stroke=\"";
  out += colour;
  out += "\" stroke-width=\"";
  AppendInteger(out, strokeWidth);
  out += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}

}  // namespace

// wroteOne puts a comma only before records after the first one written, so skipped empty records
// leave no stray comma.
std::string PathsJsonText(const std::vector<ChainRecord>& records, int32_t width, int32_t height) {
  std::string out = "{\"width\":";
  AppendInteger(out, width);
  out += ",\"height\":";
  AppendInteger(out, height);
  out += ",\"paths\":[";
  bool wroteOne = false;
  for (const ChainRecord& record : records) {
    if (record.points.empty()) continue;
    if (wroteOne) out += ',';
    AppendJsonRecord(out, record);
    wroteOne = true;
  }
  out += "]}";
  return out;
}

std::string PathsSvgText(const std::vector<ChainRecord>& records, int32_t width, int32_t height,
                         int32_t strokeWidth) {
  // The viewBox matches width and height, so one unit of path data is one SVG pixel.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  AppendInteger(out, width);
  out += ' ';
  AppendInteger(out, height);
  out += "\" width=\"";
  AppendInteger(out, width);
  out += "\" height=\"";
  AppendInteger(out, height);
  out += "\">\n  <rect width=\"100%\" height=\"100%\" fill=\"none\"/>\n";
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].points.size() < 2) continue;  // still uses up palette position i
    AppendSvgPath(out, records[i], kSvgPathPalette[i % 12], strokeWidth);
  }
  out += "</svg>\n";
  return out;
}
