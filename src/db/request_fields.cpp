/*
 * Reads typed values out of a request body without ever failing on its shape. The field readers
 * all go through find_field and check the JSON kind, so a wrong kind reads like an absent field.
 * Trimming works on UTF-8 bytes, decoding one character at a time from either end and stopping at
 * the first that is not white space or not decodable.
 */
#include "request_fields.hpp"

#include <boost/json/object.hpp>

#include <limits>

namespace brennix::db {
namespace {

// Zero-width characters such as U+200B and U+FEFF are not in this set, so trimming keeps them.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point of the UTF-8 sequence starting at `pos` and its length, or
// length 0 for a byte that starts no valid sequence.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || pos + length > text.size()) return {0, 0};
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. E2 80 83 gives 0x2, then 0x80, then 0x2003, an em space.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

// Start of the UTF-8 sequence that ends just before `end`, never before `floor`.
std::size_t sequence_start_before(std::string_view text, std::size_t floor, std::size_t end) {
  // Needs `end` above `floor`. It steps back over continuation bytes, four bytes in all at most,
  // the longest sequence decode_at accepts.
  std::size_t start = end - 1;
  while (start > floor && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

// A field that is present but JSON null gives a pointer to that null, not nullptr.
const boost::json::value* find_field(const boost::json::value& body, std::string_view key) {
  const auto* object = body.if_object();
  return object ? object->if_contains(key) : nullptr;
}

std::optional<std::string> optional_text_field(const boost::json::value& body, std::string_view key) {
  const auto* value = find_field(body, key);
  if (!value || !value->is_string()) return std::nullopt;
  return std::string(value->get_string());
}

std::string text_field(const boost::json::value& body, std::string_view key) {
  return optional_text_field(body, key).value_or(std::string());
}

std::string trimmed_text_field(const boost::json::value& body, std::string_view key) {
  return trim_white_space(text_field(body, key));
}

std::optional<std::int64_t> optional_integer_field(const boost::json::value& body, std::string_view key) {
  const auto* value = find_field(body, key);
  if (!value) return std::nullopt;
  if (value->is_int64()) return value->get_int64();
  // Larger unsigned values would turn negative in the cast, so they count as absent. So do 1.0 and
  // "1", which are not held as integers.
  if (value->is_uint64() && value->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value->get_uint64());
  }
  return std::nullopt;
}

std::int64_t integer_field(const boost::json::value& body, std::string_view key, std::int64_t fallback) {
  return optional_integer_field(body, key).value_or(fallback);
}

std::string trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, length] = decode_at(text, begin);
    if (length == 0 || !is_white_space(c)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = sequence_start_before(text, begin, end);
    const auto [c, length] = decode_at(text, start);
    // The sequence must reach exactly to `end`; a stray continuation byte behind a shorter one
    // stops the trimming instead of being cut off with it.
    if (length != end - start || !is_white_space(c)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace brennix::db
