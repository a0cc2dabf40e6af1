/*
 * Converts the effect's parameter values to and from a versioned JSON project, and loads one from
 * disk. Saving walks the ids from 1, writing each plain value by its type and each data parameter
 * as the hex of its flattened block, and leaves out what it cannot express. Loading reads the file
 * under a size cap, refuses NUL bytes and malformed JSON with a position, then decodes every entry
 * into a pending list before touching the instance. Data blocks are unflattened and adopted first;
 * plain values are stored only after all of them are accepted.
 */
#include "host/editing/project_file.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <system_error>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/commands/arb_data_calls.h"
#include "host/instance/param_value_text.h"
#include "host/text/host_error_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"
#include "host_interface/host_fixed_point.h"

using nlohmann::json;

namespace {

constexpr char kProjectFormat[] = "spindrel-project";
constexpr int kProjectVersion = 1;
constexpr char kPointDefault[] = "default";

// Two lowercase digits per byte, high nibble first, so the byte 0x0f becomes "0f" and a 3-byte
// block becomes 6 characters.
std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Accepts either case, so uppercase hex still loads; -1 marks a character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An odd length such as "0a1" fails before anything is decoded; a bad digit such as the g in "0g"
// fails midway, leaving `bytes` partly filled.
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

// Data parameters and any type not listed come back as null, which ProjectToJson leaves out;
// angles and point coordinates go out as doubles converted from fixed point.
json ValueToJson(const HostParamDef& def, bool pointAtDefault) {
  const HostParamValue& u = def.u;
  switch (def.paramType) {
    case kParamTypeSlider: return u.slider.value;
    case kParamTypeCheckbox: return u.checkbox.value;
    case kParamTypePopup: return u.popup.value;
    case kParamTypeFloatSlider: return u.floatSlider.value;
    case kParamTypeAngle: return FixedToDouble(u.angle.value);
    case kParamTypeColor:
      return json{{"red", u.color.value.red}, {"green", u.color.value.green}, {"blue", u.color.value.blue},
                  {"alpha", u.color.value.alpha}};
    case kParamTypePoint:
      // A point that follows its default is saved as the marker rather than as coordinates, so
      // loading resets it to the default instead of pinning its present position.
      if (pointAtDefault) return kPointDefault;
      return json::array({FixedToDouble(u.point.xValue), FixedToDouble(u.point.yValue)});
    default: return nullptr;
  }
}

// Fails for a non-number and for any double ExactToFixed does not convert, leaving `fixed`
// untouched.
bool FixedFromJson(const json& value, int32_t& fixed) {
  if (!value.is_number()) return false;
  const std::optional<int32_t> exact = ExactToFixed(value.get<double>());
  if (!exact) return false;
  fixed = *exact;
  return true;
}

// Only JSON integers pass, so 3.0 or "3" is refused; the bounds are checked in 64 bits before
// narrowing, so 4294967296 fails instead of wrapping.
bool IntFromJson(const json& value, int64_t minimum, int64_t maximum, int32_t& result) {
  if (!value.is_number_integer()) return false;
  const int64_t number = value.get<int64_t>();
  if (number < minimum || number > maximum) return false;
  result = static_cast<int32_t>(number);
  return true;
}

bool ByteFromJson(const json& object, const char* key, uint8_t& byte) {
  int32_t value = 0;
  // `contains` is tested first because indexing a const json with an absent key is not allowed.
  if (!object.contains(key) || !IntFromJson(object[key], 0, 255, value)) return false;
  byte = static_cast<uint8_t>(value);
  return true;
}

// The values a project may hold for an integer slider: its valid range, or
// every int32 for one the effect writes itself.
struct SliderBounds {
  int64_t minimum = 0;
  int64_t maximum = 0;
};

SliderBounds BoundsOf(const HostParamEntry& entry, bool effectWritten) {
  // The full int32 range, -2147483648 to 2147483647, replaces validMin to validMax.
  if (effectWritten) return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  return {entry.def.u.slider.validMin, entry.def.u.slider.validMax};
}

// Decodes `value` into `u` (which holds the current value); false when it
// does not fit the parameter.
bool ValueFromJson(const HostParamEntry& entry, bool effectWritten, const json& value, HostParamValue& u,
                   bool& pointDefault) {
  // Decoding writes into `u` as it goes, so a failure can leave part of the new value there, for
  // example a color with red set and green missing; the caller then stops the load.
  const HostParamValue& def = entry.def.u;
  pointDefault = false;
  switch (entry.def.paramType) {
    case kParamTypeSlider: {
      const SliderBounds bounds = BoundsOf(entry, effectWritten);
      return IntFromJson(value, bounds.minimum, bounds.maximum, u.slider.value);
    }
    case kParamTypeCheckbox: return IntFromJson(value, 0, 1, u.checkbox.value);
    // Popup choices are 1-based: with 4 choices, 1 to 4 pass and 0 is refused.
    case kParamTypePopup: return IntFromJson(value, 1, def.popup.numChoices, u.popup.value);
    case kParamTypeFloatSlider:
      if (!value.is_number()) return false;
      // The value is stored before the range test, so a refused number still sits in `u`.
      u.floatSlider.value = value.get<double>();
      return u.floatSlider.value >= def.floatSlider.validMin && u.floatSlider.value <= def.floatSlider.validMax;
    case kParamTypeAngle: return FixedFromJson(value, u.angle.value);
    case kParamTypeColor:
      return value.is_object() && ByteFromJson(value, "red", u.color.value.red) &&
             ByteFromJson(value, "green", u.color.value.green) && ByteFromJson(value, "blue", u.color.value.blue) &&
             ByteFromJson(value, "alpha", u.color.value.alpha);
    case kParamTypePoint:
      // Compared as JSON, so only the exact string "default" matches; pointDefault tells the
      // caller to reset the point instead of storing `u`.
      if (value == kPointDefault) {
        pointDefault = true;
        return true;
      }
      return value.is_array() && value.size() == 2 && FixedFromJson(value[0], u.point.xValue) &&
             FixedFromJson(value[1], u.point.yValue);
    default: return false;
  }
}

// One decoded entry, held until every entry has been checked; isData chooses between `data` (the
// flat block) and `value` with pointDefault.
struct PendingValue {
  int32_t id = 0;
  HostParamValue value{};
  bool pointDefault = false;
  std::vector<uint8_t> data;
  bool isData = false;
};

// Range(1, 4) gives "1 to 4".
std::string Range(int64_t minimum, int64_t maximum) {
  return JoinText({std::to_string(minimum), " to ", std::to_string(maximum)});
}

// What a value of the parameter looks like in a project.
std::string ExpectedValue(const HostParamEntry& entry, bool effectWritten) {
  const HostParamValue& def = entry.def.u;
  switch (entry.def.paramType) {
    case kParamTypeSlider: {
      const SliderBounds bounds = BoundsOf(entry, effectWritten);
      return JoinText({"an integer from ", Range(bounds.minimum, bounds.maximum)});
    }
    case kParamTypeCheckbox: return "0 or 1";
    case kParamTypePopup: return JoinText({"an integer from ", Range(1, def.popup.numChoices)});
    case kParamTypeFloatSlider: return JoinText({"a number from ", FormatParamRange(entry)});
    case kParamTypeAngle: return "a number of degrees (a multiple of 1/65536)";
    case kParamTypeColor: return "{\"red\": R, \"green\": G, \"blue\": B, \"alpha\": A}, each 0 to 255";
    case kParamTypePoint: return "[x, y] in pixels (multiples of 1/65536) or \"default\"";
    default: return "nothing (it holds no value)";
  }
}

// Checks one entry against the instance and fills `pending`; on failure `error` names the entry
// and what was wrong with it.
bool DecodeEntry(HostEffectInstance& instance, const json& item, std::span<const int32_t> effectWritten,
                 PendingValue& pending, std::string& error) {
  if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer()) {
    error = JoinText({"a parameter entry has no integer \"id\" (", DescribeJsonValue(item), ")"});
    return false;
  }
  const json& idValue = item["id"];
  const int32_t count = ParamCount(instance);
  // An unsigned id past the signed range would read as negative.
  const bool inRange = idValue.is_number_unsigned()
                           ? idValue.get<uint64_t>() >= 1 && idValue.get<uint64_t>() < static_cast<uint64_t>(count)
                           : idValue.get<int64_t>() >= 1 && idValue.get<int64_t>() < count;
  // Ids run from 1 to count - 1: with a count of 5, ids 1 to 4 are accepted and 0 or 5 is refused.
  if (!inRange) {
    error = JoinText({"the effect has no parameter ", idValue.dump(), " (ids run from 1 to ",
                      std::to_string(count - 1), ")"});
    return false;
  }
  // The range check bounded the id below count, so narrowing keeps its value.
  pending.id = static_cast<int32_t>(idValue.get<int64_t>());
  const HostParamEntry& entry = ParamEntryById(instance, pending.id);
  const std::string where = JoinText({"parameter ", std::to_string(pending.id), " (", entry.label, ")"});
  // A label is optional, but when present it must equal the effect's label exactly.
  if (item.contains("label") && item["label"] != entry.label) {
    error = JoinText({where, " is labelled ", DescribeJsonValue(item["label"]), " in the project"});
    return false;
  }
  if (entry.def.paramType == kParamTypeArbitraryData) {
    pending.isData = true;
    if (!item.contains("data") || !item["data"].is_string() || !FromHex(item["data"].get<std::string>(), pending.data)) {
      error = JoinText({where, ": \"data\" is not a hex string (", item.contains("data") ? DescribeJsonValue(item["data"]) : "none", ")"});
      return false;
    }
    // The effect's blocks have one size; another length is a damaged project.
    uint32_t size = 0;
    // The length is checked only when ArbFlatSize succeeds; otherwise any length passes here and
    // is left for the effect to judge when it unflattens. A 12-byte block needs 24 hex digits.
    if (ArbFlatSize(instance, pending.id, CurrentDataHandle(instance, pending.id), size) == kHostErrorNone &&
        pending.data.size() != size) {
      error = JoinText({where, ": the data holds ", std::to_string(pending.data.size()), " bytes, but the effect's block is ",
                        std::to_string(size), " bytes (", std::to_string(size * 2), " hex digits)"});
      return false;
    }
    return true;
  }
  // ValueFromJson sets only the field for the parameter's type, so the rest of the union keeps the
  // current contents.
  pending.value = ReadParamValue(instance, pending.id);
  // An id listed here widens the slider's bounds to every int32.
  const bool written = std::find(effectWritten.begin(), effectWritten.end(), pending.id) != effectWritten.end();
  if (!item.contains("value") || !ValueFromJson(entry, written, item["value"], pending.value, pending.pointDefault)) {
    error = JoinText({where, ": unusable value ", item.contains("value") ? DescribeJsonValue(item["value"]) : "(none)",
                      "; expected ", ExpectedValue(entry, written)});
    return false;
  }
  return true;
}

// A project is a few kilobytes; a file far larger is not one, and is not
// read into memory whole.
constexpr long kMaxProjectBytes = 16L << 20;

// Reads in 64 KiB chunks and gives up once past the cap, so at most one chunk beyond the cap is
// ever held. Because ferror is checked first, a short read means end of file.
bool ReadProjectText(const std::string& path, std::string& text, std::string& error) {
  const auto fail = [&](const std::string& reason) {
    error = JoinText({"cannot read ", QuotedPath(path), ": ", reason});
    return false;
  };
  // The fclose deleter closes the file on every return path; the failure message uses the errno
  // fopen left.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (file == nullptr) return fail(std::generic_category().message(errno));
  char buffer[65536];
  while (true) {
    const size_t got = std::fread(buffer, 1, sizeof(buffer), file.get());
    if (std::ferror(file.get())) return fail(std::generic_category().message(errno));
    text.append(buffer, got);
    if (text.size() > static_cast<size_t>(kMaxProjectBytes)) {
      // kMaxProjectBytes >> 20 turns bytes into megabytes: 16 << 20 becomes 16.
      return fail(JoinText({"it is larger than ", std::to_string(kMaxProjectBytes >> 20), " MB, too large for a project"}));
    }
    if (got < sizeof(buffer)) return true;
  }
}

// "line 3, column 14" of byte `at` (1-based, as the JSON parser counts).
std::string TextPosition(const std::string& text, size_t at) {
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i + 1 < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return JoinText({"line ", std::to_string(line), ", column ", std::to_string(column)});
}

// Where a text stops being JSON this host can hold, found without building
// anything: a syntax error, or a number past the range of a double, which
// the parser would otherwise report with the whole number.
struct JsonFault : nlohmann::json_sax<json> {
  bool found = false;
  size_t at = 0;  // 1-based, as the parser counts
  std::string number;  // the number past range, or empty for a syntax error

  // Every value callback returns true, so the parse goes on without building anything; only
  // parse_error stops it.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token, const json::exception& failure) override {
    constexpr int kNumberOverflow = 406;
    found = true;
    at = position;
    if (failure.id == kNumberOverflow) {
      number = token;
      // The parser reports the overflowing number at its last byte, so its start is position + 1 -
      // length: a 400-digit number ending at byte 410 starts at byte 11. The min clamps the start
      // to 1 when the token is longer than the position.
      at = position + 1 - std::min(position, token.size());  // where the number starts
    }
    // Returning false stops the parse at the first fault.
    return false;
  }
};

// Why `text` cannot be read as JSON, naming the place; empty when it can.
std::string JsonRefusal(const std::string& path, const std::string& text) {
  // Reported as a 0-based byte offset, unlike the 1-based line and column given for JSON faults.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    return JoinText({QuotedPath(path), " is damaged: it holds a NUL byte at offset ", std::to_string(nul)});
  }
  JsonFault fault;
  // Either signal counts as a fault: sax_parse returning false or the handler having recorded one.
  if (json::sax_parse(text, &fault) && !fault.found) return "";
  if (fault.number.empty()) {
    return JoinText({QuotedPath(path), " is not valid JSON (", TextPosition(text, fault.at), ")"});
  }
  return JoinText({QuotedPath(path), ": the number ", QuotedExcerpt(fault.number), " at ", TextPosition(text, fault.at),
                   " lies beyond the range of a double"});
}

}  // namespace

// Ids start at 1 and index the snapshot directly. A data parameter whose block cannot be
// flattened, and a type ValueToJson cannot write, are left out instead of failing the save, so
// loading that project leaves those parameters as they are.
json ProjectToJson(HostEffectInstance& instance) {
  json parameters = json::array();
  const std::vector<HostParamDef> values = SnapshotParamValues(instance);
  for (int32_t id = 1; id < static_cast<int32_t>(values.size()); ++id) {
    const HostParamEntry& entry = ParamEntryById(instance, id);
    json item = {{"id", id}, {"label", entry.label}};
    if (entry.def.paramType == kParamTypeArbitraryData) {
      std::vector<uint8_t> bytes;
      if (FlattenCurrentData(instance, id, bytes) != kHostErrorNone) continue;
      item["data"] = ToHex(bytes);
    } else {
      json value = ValueToJson(values[static_cast<size_t>(id)], PointAtDefault(instance, id));
      if (value.is_null()) continue;
      item["value"] = std::move(value);
    }
    parameters.push_back(std::move(item));
  }
  return json{{"format", kProjectFormat}, {"version", kProjectVersion}, {"parameters", std::move(parameters)}};
}

// The header is checked in order: format, then version, then the parameter list; each failure sets
// its message and returns before any entry is read.
bool ProjectFromJson(HostEffectInstance& instance, const json& project, std::string& error,
                     std::span<const int32_t> effectWritten) {
  // Compared as JSON values: a header of another type is a mismatch, not an exception.
  if (!project.is_object() || !project.contains("format") || project["format"] != kProjectFormat) {
    error = "not a Spindrel project";
    return false;
  }
  if (!project.contains("version") || project["version"] != kProjectVersion) {
    error = JoinText({"unsupported project version ",
                      project.contains("version") ? DescribeJsonValue(project["version"]) : "(none)", "; this host reads version ",
                      std::to_string(kProjectVersion)});
    return false;
  }
  if (!project.contains("parameters") || !project["parameters"].is_array()) {
    error = "the project has no parameter list";
    return false;
  }
  std::vector<PendingValue> pending;
  // The first bad entry stops the load with nothing changed. A repeated id is not refused: for
  // plain values the later entry is stored last and wins.
  for (const json& item : project["parameters"]) {
    PendingValue value;
    if (!DecodeEntry(instance, item, effectWritten, value, error)) return false;
    pending.push_back(std::move(value));
  }
  // Blobs first: the effect may refuse one, and then nothing has changed yet.
  MadeDataBlocks blobs(instance);
  for (const PendingValue& value : pending) {
    if (!value.isData) continue;
    HostHandle handle = nullptr;
    const HostError result = UnflattenInto(blobs, value.id, value.data, handle);
    if (result != kHostErrorNone) {
      error = JoinText({"the effect refused the data of parameter ", std::to_string(value.id), " (",
                        DescribeHostError(result), ")"});
      return false;
    }
  }
  // Reached only when every blob was accepted, so the data parameters change together.
  AdoptMadeBlocks(blobs);
  // Plain values go in after the blobs; no failure is reported for them, so once the blobs are
  // adopted the load completes.
  for (const PendingValue& value : pending) {
    if (value.isData) continue;
    if (value.pointDefault) {
      ResetPointToDefault(instance, value.id);
    } else {
      StoreParamValue(instance, value.id, value.value);
    }
  }
  return true;
}

// Indented by two spaces and ended with a newline.
std::string ProjectText(HostEffectInstance& instance) { return ProjectToJson(instance).dump(2) + "\n"; }

bool LoadProject(HostEffectInstance& instance, const std::string& path, std::string& error,
                 std::span<const int32_t> effectWritten) {
  std::string text;
  // Order matters: json::parse throws on malformed text, so it runs only after JsonRefusal has
  // accepted the text. The read and JSON messages already name the path; only a decoding message
  // gets the path prefixed here.
  if (!ReadProjectText(path, text, error)) return false;
  error = JsonRefusal(path, text);
  if (!error.empty()) return false;
  const json project = json::parse(text);
  if (!ProjectFromJson(instance, project, error, effectWritten)) {
    error = JoinText({QuotedPath(path), ": ", error});
    return false;
  }
  return true;
}
