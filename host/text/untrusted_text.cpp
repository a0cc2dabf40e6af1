/*
 * Renders untrusted text and JSON values for messages. QuotedExcerpt quotes at most kExcerptBytes,
 * cutting on a UTF-8 character boundary and escaping control bytes, and QuotedPath keeps the end
 * of a path. DescribeJsonValue names a value's kind and size instead of its contents.
 */
#include "host/text/untrusted_text.h"

#include <nlohmann/json.hpp>

#include "host/text/text_join.h"

namespace {

// Any count but 1 takes the plural: "0 elements", "1 element", "2 elements".
std::string Counted(size_t count, const char* one, const char* many) {
  return JoinText({std::to_string(count), " ", count == 1 ? one : many});
}

}  // namespace

std::string QuotedExcerpt(std::string_view text, ExcerptPart kept) {
  // The limit counts bytes before escaping, so a short text full of control bytes quotes longer
  // than kExcerptBytes.
  if (text.size() <= kExcerptBytes) return JoinText({"\"", EscapedControlBytes(text), "\""});
  // UTF-8 continuation bytes have the form 10xxxxxx, and cutting at one would split a character.
  const auto continues = [&](size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  const std::string length = JoinText({" (", std::to_string(text.size()), " bytes)"});
  if (kept == ExcerptPart::kStart) {
    // cut is the first byte left out. If a 3-byte character spans bytes 39 to 41, cut backs off
    // from 40 to 39, and the whole character falls out.
    size_t cut = kExcerptBytes;
    while (cut > 0 && continues(cut)) --cut;  // back to the start of a UTF-8 character
    return JoinText({"\"", EscapedControlBytes(text.substr(0, cut)), "\"...", length});
  }
  // start moves forward past continuation bytes so that the kept tail begins on a lead byte,
  // keeping fewer bytes when a character straddles the cut.
  size_t start = text.size() - kExcerptBytes;
  while (start < text.size() && continues(start)) ++start;
  return JoinText({"...\"", EscapedControlBytes(text.substr(start)), "\"", length});
}

std::string QuotedPath(std::string_view path) { return QuotedExcerpt(path, ExcerptPart::kEnd); }

std::string DescribeJsonValue(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return JoinText({"the number ", value.dump()});
    // Strings go through the excerpt, so a long one is cut like any other text.
    case nlohmann::json::value_t::string: return JoinText({"the text ", QuotedExcerpt(value.get_ref<const std::string&>())});
    case nlohmann::json::value_t::array: return JoinText({"an array of ", Counted(value.size(), "element", "elements")});
    case nlohmann::json::value_t::object: return JoinText({"an object with ", Counted(value.size(), "member", "members")});
    // Kinds not named above, such as binary, land here.
    default: return "binary data";
  }
}

bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string EscapedControlBytes(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string escaped;
  for (char c : text) {
    if (IsControlByte(c)) {
      const auto byte = static_cast<unsigned char>(c);
      // The high nibble comes first, so a line feed (0x0A) becomes \x0A.
      escaped += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
    } else {
      escaped += c;
    }
  }
  return escaped;
}
