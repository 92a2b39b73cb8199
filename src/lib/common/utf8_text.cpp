/*
 * Walks text sequence by sequence with Boost.Locale's decoder; the check stops at the first bad
 * byte, while the repair copies good sequences and steps over bad bytes one at a time.
 */
#include "utf8_text.hpp"

#include <boost/locale/utf.hpp>

namespace brennix {
namespace {

using Utf8 = boost::locale::utf::utf_traits<char>;

// The length of the well-formed sequence at `at`, or 0.
std::size_t sequence_length(const char* at, const char* end) {
  const char* next = at;
  const auto code_point = Utf8::decode(next, end);
  if (code_point == boost::locale::utf::illegal || code_point == boost::locale::utf::incomplete) return 0;
  return static_cast<std::size_t>(next - at);
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  const char* at = text.data();
  const char* end = at + text.size();
  while (at != end) {
    // Plain ASCII, the common case, needs no decoding.
    if (static_cast<unsigned char>(*at) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = sequence_length(at, end);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string valid_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  // Each replaced byte grows from one to three, so the 8 spare bytes cover four replacements
  // before the string must grow.
  out.reserve(text.size() + 8);
  const char* at = text.data();
  const char* end = at + text.size();
  while (at != end) {
    const std::size_t length = sequence_length(at, end);
    if (length == 0) {
      out += kReplacement;
      // Only one byte is skipped, so a good sequence right after it is still found; the cut-off E2
      // 82 becomes two U+FFFD.
      ++at;
    } else {
      out.append(at, length);
      at += length;
    }
  }
  return out;
}

}  // namespace brennix
