/*
 * Converts parameter values to and from text. ParseParamValue reads a value for a parameter's kind
 * through the local parsers, checking it against the parameter's limits. The Format functions
 * render values, defaults and ranges for display. FindAssignedParam resolves the label in
 * LABEL=VALUE to a parameter id. ApplyParamAssignment chains label lookup, parsing and
 * StoreParamValue. Popup choice texts come from the entry's text, split on '|'.
 */
#include "host/instance/param_value_text.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"
#include "host_interface/host_fixed_point.h"

namespace {

// Only spaces and tabs are stripped; other whitespace stays and makes the number parsers fail.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// ASCII-only lowering keeps matching independent of the locale.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool ParseInt(std::string_view text, int64_t& value) {
  text = Trim(text);
  // from_chars refuses a leading '+', so it is dropped here: " +7 " parses as 7. The whole trimmed
  // text must be consumed, so "7x" and "" fail.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Always yields at least one part and keeps empty ones: "a,,b" gives "a", "", "b", and "" gives
// one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string FormatNumber(double value) {
  char text[64];
  // Ten significant digits print 0.5 as "0.5" and drop trailing zeros.
  std::snprintf(text, sizeof(text), "%.10g", value);
  return text;
}

// "#FF8000" and " 255, 128, 0 " both give red 255, green 128, blue 0. Alpha is always set opaque,
// since neither form carries it.
bool ParseColor(std::string_view text, HostPixel8& color) {
  text = Trim(text);
  int64_t channels[3] = {};
  if (!text.empty() && text.front() == '#') {
    // Hex digits only: from_chars would take a sign ("#-1-2-3").
    if (text.size() != 7 || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos) return false;
    for (int i = 0; i < 3; ++i) {
      const std::string_view hex = text.substr(1 + 2 * static_cast<size_t>(i), 2);
      const auto result = std::from_chars(hex.data(), hex.data() + 2, channels[i], 16);
      if (result.ec != std::errc() || result.ptr != hex.data() + 2) return false;
    }
  } else {
    const std::vector<std::string_view> parts = Split(text, ',');
    // Exactly three parts are required; each must be a whole number in 0..255.
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
      if (!ParseInt(parts[static_cast<size_t>(i)], channels[i]) || channels[i] < 0 || channels[i] > 255) return false;
    }
  }
  color.alpha = 255;
  color.red = static_cast<uint8_t>(channels[0]);
  color.green = static_cast<uint8_t>(channels[1]);
  color.blue = static_cast<uint8_t>(channels[2]);
  return true;
}

// A number is tried first, so a choice whose text is a number is reached only through its index.
// With choices "Low|High", "2", "high" and "2 (High)" all give 2, which is one-based. Choices past
// numChoices are ignored.
bool ParsePopup(const HostParamEntry& entry, std::string_view text, int32_t& choice) {
  const int32_t count = entry.def.u.popup.numChoices;
  int64_t number = 0;
  if (ParseInt(text, number)) {
    if (number < 1 || number > count) return false;
    choice = static_cast<int32_t>(number);
    return true;
  }
  const std::vector<std::string_view> choices = Split(entry.text, '|');
  const std::string wanted = Lower(Trim(text));
  for (size_t i = 0; i < choices.size() && static_cast<int32_t>(i) < count; ++i) {
    // The choice text alone, or "N (Text)" as the value is shown.
    const std::string shown = JoinText({std::to_string(i + 1), " (", choices[i], ")"});
    if (Lower(choices[i]) == wanted || Lower(shown) == wanted) {
      choice = static_cast<int32_t>(i) + 1;
      return true;
    }
  }
  return false;
}

// Pixels, or "N%" of the layer's side as a point's default is: in 16.16.
std::optional<int32_t> ParsePointCoordinate(std::string_view text, int32_t layerSide) {
  text = Trim(text);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  double number = 0.0;
  const std::optional<int32_t> fixed = ParseDouble(text, number) ? RoundToFixed(number) : std::nullopt;
  if (!fixed || !percent) return fixed;
  // A side of 0 means the layer size is not known yet, so a percentage cannot become pixels.
  if (layerSide <= 0) return std::nullopt;
  const int64_t pixels = PercentToPixels(*fixed, layerSide);
  // PercentToPixels returns int64; a result beyond int32 is rejected rather than truncated.
  if (pixels < INT32_MIN || pixels > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(pixels);
}

// Uppercase hex without alpha, the form ParseColor reads back.
std::string Rgb(const HostPixel8& color) {
  char text[16];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", color.red, color.green, color.blue);
  return text;
}

}  // namespace

bool ParseDouble(std::string_view text, double& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan", so isfinite keeps them out of every value and time parsed
  // here.
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

std::string ParamKindName(int32_t kind) {
  switch (kind) {
    case kParamTypeLayer: return "layer";
    case kParamTypeSlider: return "slider";
    case kParamTypeAngle: return "angle";
    case kParamTypeCheckbox: return "checkbox";
    case kParamTypeColor: return "color";
    case kParamTypePoint: return "point";
    case kParamTypePopup: return "popup";
    case kParamTypeFloatSlider: return "float slider";
    case kParamTypeArbitraryData: return "data";
    case kParamTypeGroupStart: return "group start";
    case kParamTypeGroupEnd: return "group end";
    case kParamTypeButton: return "button";
    // Unknown kinds are shown by number rather than failing.
    default: return JoinText({"kind ", std::to_string(kind)});
  }
}

// Only the value field of `value` is written, and only on success, so callers pass the current
// value and keep its other fields. On failure `value` is unchanged and `error` holds the reason.
bool ParseParamValue(const HostParamEntry& entry, std::string_view text, HostParamValue& value, std::string& error,
                     LayerSize layer) {
  const HostParamValue& def = entry.def.u;
  const std::string quoted = QuotedExcerpt(text);
  int64_t integer = 0;
  double number = 0.0;
  switch (entry.def.paramType) {
    case kParamTypeSlider:
      if (!ParseInt(text, integer)) {
        error = quoted + " is not an integer";
        return false;
      }
      // The range check comes before the narrowing cast, so an accepted integer always fits the
      // slider's limits.
      if (integer < def.slider.validMin || integer > def.slider.validMax) {
        error = quoted + " is outside " + FormatParamRange(entry);
        return false;
      }
      value.slider.value = static_cast<int32_t>(integer);
      return true;
    case kParamTypeFloatSlider:
      if (!ParseDouble(text, number)) {
        error = quoted + " is not a number";
        return false;
      }
      if (number < def.floatSlider.validMin || number > def.floatSlider.validMax) {
        error = quoted + " is outside " + FormatParamRange(entry);
        return false;
      }
      value.floatSlider.value = number;
      return true;
    case kParamTypeAngle: {
      const std::optional<int32_t> fixed = ParseDouble(text, number) ? RoundToFixed(number) : std::nullopt;
      if (!fixed) {
        error = quoted + " is not an angle in degrees";
        return false;
      }
      value.angle.value = *fixed;
      return true;
    }
    case kParamTypeCheckbox: {
      const std::string lower = Lower(Trim(text));
      if (lower == "1" || lower == "on" || lower == "true") {
        value.checkbox.value = 1;
      } else if (lower == "0" || lower == "off" || lower == "false") {
        value.checkbox.value = 0;
      } else {
        error = quoted + " is not 0, 1, on or off";
        return false;
      }
      return true;
    }
    case kParamTypePopup:
      if (!ParsePopup(entry, text, value.popup.value)) {
        error = quoted + " is not one of " + FormatParamRange(entry);
        return false;
      }
      return true;
    case kParamTypeColor:
      if (!ParseColor(text, value.color.value)) {
        error = quoted + " is not a colour (#RRGGBB or r,g,b)";
        return false;
      }
      return true;
    case kParamTypePoint: {
      const std::vector<std::string_view> parts = Split(text, ',');
      // A point needs exactly two comma-separated coordinates. A percentage coordinate uses the
      // width for x and the height for y.
      const std::optional<int32_t> x = parts.size() == 2 ? ParsePointCoordinate(parts[0], layer.width) : std::nullopt;
      const std::optional<int32_t> y = parts.size() == 2 ? ParsePointCoordinate(parts[1], layer.height) : std::nullopt;
      if (!x || !y) {
        error = quoted + " is not a point (x,y in pixels, or x%,y% of the layer)";
        return false;
      }
      value.point.xValue = *x;
      value.point.yValue = *y;
      return true;
    }
    default:
      // Layers, buttons, groups and data have no text form and are refused here.
      error = JoinText({"a ", ParamKindName(entry.def.paramType), " parameter cannot be set"});
      return false;
  }
}

// Checkbox, colour, point and popup texts come out in forms ParseParamValue accepts back.
std::string FormatParamValue(const HostParamEntry& entry, const HostParamValue& u) {
  switch (entry.def.paramType) {
    case kParamTypeSlider: return std::to_string(u.slider.value);
    case kParamTypeFloatSlider: return FormatNumber(u.floatSlider.value);
    case kParamTypeAngle: return FormatNumber(FixedToDouble(u.angle.value));
    case kParamTypeCheckbox: return u.checkbox.value != 0 ? "on" : "off";
    case kParamTypeColor: return Rgb(u.color.value);
    case kParamTypePoint:
      return JoinText({FormatNumber(FixedToDouble(u.point.xValue)), ",", FormatNumber(FixedToDouble(u.point.yValue))});
    case kParamTypePopup: {
      const std::vector<std::string_view> choices = Split(entry.text, '|');
      // A popup value of 0 or below wraps to a huge index and falls back to the bare number.
      const auto index = static_cast<size_t>(u.popup.value - 1);
      if (index >= choices.size()) return std::to_string(u.popup.value);
      return JoinText({std::to_string(u.popup.value), " (", choices[index], ")"});
    }
    default: return "";
  }
}

// The default is copied into the value field so that FormatParamValue can render it.
std::string FormatParamDefault(const HostParamEntry& entry) {
  HostParamValue u = entry.def.u;
  switch (entry.def.paramType) {
    case kParamTypeSlider: u.slider.value = u.slider.defaultValue; break;
    case kParamTypeFloatSlider: u.floatSlider.value = u.floatSlider.defaultValue; break;
    case kParamTypeAngle: u.angle.value = u.angle.defaultValue; break;
    case kParamTypeCheckbox: u.checkbox.value = u.checkbox.defaultValue; break;
    case kParamTypeColor: u.color.value = u.color.defaultValue; break;
    case kParamTypePopup: u.popup.value = u.popup.defaultValue; break;
    // Point defaults are percentages of the layer, shown with '%' as ParsePointCoordinate reads
    // them.
    case kParamTypePoint:  // a percentage of the layer's size
      return JoinText(
          {FormatNumber(FixedToDouble(u.point.xDefault)), "%,", FormatNumber(FixedToDouble(u.point.yDefault)), "%"});
    default: break;
  }
  return FormatParamValue(entry, u);
}

std::string FormatParamRange(const HostParamEntry& entry) {
  const HostParamValue& u = entry.def.u;
  switch (entry.def.paramType) {
    case kParamTypeSlider: return JoinText({std::to_string(u.slider.validMin), " to ", std::to_string(u.slider.validMax)});
    case kParamTypeFloatSlider: {
      std::string range = JoinText({FormatNumber(u.floatSlider.validMin), " to ", FormatNumber(u.floatSlider.validMax)});
      // Slider bounds are added only when they differ from the valid range, e.g. "0 to 100 (slider
      // 0 to 10)".
      if (u.floatSlider.sliderMin != u.floatSlider.validMin || u.floatSlider.sliderMax != u.floatSlider.validMax) {
        range += JoinText({" (slider ", FormatNumber(u.floatSlider.sliderMin), " to ",
                           FormatNumber(u.floatSlider.sliderMax), ")"});
      }
      return range;
    }
    case kParamTypePopup: {
      std::string range;
      const std::vector<std::string_view> choices = Split(entry.text, '|');
      // Every choice in the text is listed, e.g. "1 Low, 2 High", without the numChoices cap
      // ParsePopup applies.
      for (size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) range += ", ";
        range += JoinText({std::to_string(i + 1), " ", choices[i]});
      }
      return range;
    }
    case kParamTypeCheckbox: return "off, on";
    default: return "";
  }
}

// Splits are tried from the last '=' to the first, so a label that itself contains '=' can match.
// For "A=B=3", name "A=B" with value "3" is tried before "A" with value "B=3". Empty names are
// skipped; if every name is empty, the generic form error is reported.
int32_t FindAssignedParam(const HostEffectInstance& instance, std::string_view text, size_t& valueStart,
                          std::string& error) {
  bool named = false;
  for (size_t equals = text.rfind('='); equals != std::string_view::npos;
       equals = equals == 0 ? std::string_view::npos : text.rfind('=', equals - 1)) {
    const std::string_view name = Trim(text.substr(0, equals));
    if (name.empty()) continue;
    std::string reason;
    const int32_t id = FindParamByName(instance, name, reason);
    if (id >= 0) {
      valueStart = equals + 1;
      return id;
    }
    // The name as typed is the one before the last '='.
    if (!named) error = reason;
    named = true;
  }
  if (!named) error = JoinText({"expected LABEL=VALUE, got ", QuotedExcerpt(text)});
  return -1;
}

bool ApplyParamAssignment(HostEffectInstance& instance, std::string_view assignment, std::string& error) {
  size_t valueStart = 0;
  const int32_t id = FindAssignedParam(instance, assignment, valueStart, error);
  if (id < 0) return false;
  const HostParamEntry& entry = ParamEntryById(instance, id);
  // Starting from the stored value keeps ranges and texts. For a keyed parameter, its keys still
  // take the place of this stored value.
  HostParamValue value = ReadParamValue(instance, id);
  std::string reason;
  if (!ParseParamValue(entry, assignment.substr(valueStart), value, reason, CurrentLayerSize(instance))) {
    error = entry.label + ": " + reason;
    return false;
  }
  StoreParamValue(instance, id, value);
  return true;
}
