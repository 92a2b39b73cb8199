#include "json_io.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value_stack.hpp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace brennix::engine {
namespace {

// Builds a value like Boost.JSON's own parser does, but reads each
// fractional number from its full text with strtod. This Boost release's
// fast number reader can be one unit in the last place off, which would
// move a corner's stored position on every save and load; strtod rounds
// correctly (JSON numbers never depend on the locale's decimal mark in the
// "C" locale the engine runs in).
struct PreciseHandler {
  static constexpr std::size_t max_object_size = boost::json::object::max_size();
  static constexpr std::size_t max_array_size = boost::json::array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  boost::json::value_stack st;
  std::string number;

  using ec_t = boost::json::error_code;
  using sv = boost::json::string_view;

  bool on_document_begin(ec_t&) { return true; }
  bool on_document_end(ec_t&) { return true; }
  bool on_object_begin(ec_t&) { return true; }
  bool on_object_end(std::size_t n, ec_t&) {
    st.push_object(n);
    return true;
  }
  bool on_array_begin(ec_t&) { return true; }
  bool on_array_end(std::size_t n, ec_t&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(sv s, std::size_t, ec_t&) {
    st.push_chars(s);
    return true;
  }
  bool on_key(sv s, std::size_t, ec_t&) {
    st.push_key(s);
    return true;
  }
  bool on_string_part(sv s, std::size_t, ec_t&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(sv s, std::size_t, ec_t&) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(sv s, ec_t&) {
    number.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, sv, ec_t&) {
    number.clear();
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, sv, ec_t&) {
    number.clear();
    st.push_uint64(u);
    return true;
  }
  bool on_double(double fast, sv s, ec_t&) {
    number.append(s.data(), s.size());
    char* end = nullptr;
    const double exact = std::strtod(number.c_str(), &end);
    st.push_double(end == number.c_str() + number.size() ? exact : fast);
    number.clear();
    return true;
  }
  bool on_bool(bool b, ec_t&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(ec_t&) {
    st.push_null();
    return true;
  }
  bool on_comment_part(sv, ec_t&) { return true; }
  bool on_comment(sv, ec_t&) { return true; }
};

}  // namespace

ParsedJson parseJson(std::string_view text, std::size_t depth) {
  boost::json::parse_options options;
  options.max_depth = options.max_depth > depth ? options.max_depth - depth : 0;
  boost::json::basic_parser<PreciseHandler> parser(options);
  // A parsed document is read into typed records (which copy what they keep)
  // and dropped, so all of its nodes come from one arena that is freed at
  // once, rather than an allocation for each object, list and text.
  parser.handler().st.reset(boost::json::make_shared_resource<boost::json::monotonic_resource>(text.size()));
  boost::system::error_code error;
  const std::size_t used = parser.write_some(false, text.data(), text.size(), error);
  if (!error && used < text.size()) error = boost::json::error::extra_data;
  if (error) return {std::nullopt, error.message()};
  return {parser.handler().st.release(), {}};
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  return at;
}

// The end of the string that opens at `at`, after its closing quote; npos
// when it does not close.
std::size_t skipString(std::string_view text, std::size_t at) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') ++at;
    else if (text[at] == '"') return at + 1;
  }
  return std::string_view::npos;
}

// The end of the value that starts at `at`: a string, a nest of objects and
// lists matched by their brackets, or a bare word (a number, true, false,
// null) up to the next delimiter. npos when the text ends first.
std::size_t skipValue(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::string_view::npos;
  const char first = text[at];
  if (first == '"') return skipString(text, at);
  if (first == '{' || first == '[') {
    std::size_t open = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (c == '"') {
        at = skipString(text, at);
        if (at == std::string_view::npos) return at;
        continue;
      }
      if (c == '{' || c == '[') ++open;
      else if ((c == '}' || c == ']') && --open == 0) return at + 1;
      ++at;
    }
    return std::string_view::npos;
  }
  const std::size_t start = at;
  while (at < text.size() && !isSpace(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
  return at == start ? std::string_view::npos : at;
}

// Items (for a list) or members (for an object) between `open` and `close`.
template <class OnItem>
bool outline(std::string_view text, char open, char close, OnItem onItem) {
  std::size_t at = skipSpace(text, 0);
  if (at >= text.size() || text[at] != open) return false;
  at = skipSpace(text, at + 1);
  if (at < text.size() && text[at] == close) return skipSpace(text, at + 1) == text.size();
  for (;;) {
    const std::size_t next = onItem(text, at);
    if (next == std::string_view::npos) return false;
    at = skipSpace(text, next);
    if (at >= text.size()) return false;
    if (text[at] == close) return skipSpace(text, at + 1) == text.size();
    if (text[at] != ',') return false;
    at = skipSpace(text, at + 1);
  }
}

}  // namespace

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

namespace {

// Whether `text` holds at `at` a copy of `copy`, the text of a whole member
// or value of another text whose value starts with `first`: the same bytes,
// and for a bare word, nothing after them that would have made it longer. A
// string, object or list that starts with the same bytes ends where that one
// ended, so a scan would find the same end.
bool copyAt(std::string_view text, std::size_t at, std::string_view copy, char first) {
  if (copy.empty() || text.size() - at < copy.size() || !sameText(text.substr(at, copy.size()), copy)) return false;
  if (first == '"' || first == '{' || first == '[') return true;
  const std::size_t end = at + copy.size();
  return end == text.size() || isSpace(text[end]) || text[end] == ',' || text[end] == '}' || text[end] == ']';
}

}  // namespace

std::optional<std::vector<OutlinedMember>> outlineObject(std::string_view text, const std::vector<OutlinedMember>* guide) {
  std::vector<OutlinedMember> members;
  if (guide) members.reserve(guide->size());
  const bool plain = outline(text, '{', '}', [&](std::string_view t, std::size_t at) {
    if (guide && members.size() < guide->size()) {
      // The guide's member whole, from its key's opening quote to its value's end.
      const OutlinedMember& was = (*guide)[members.size()];
      const char* from = was.key.data() - 1;
      const std::string_view whole(from, static_cast<std::size_t>(was.value.data() + was.value.size() - from));
      if (copyAt(t, at, whole, was.value.front())) {
        const auto valueAt = at + static_cast<std::size_t>(was.value.data() - from);
        members.push_back({t.substr(at + 1, was.key.size()), t.substr(valueAt, was.value.size()), true});
        return at + whole.size();
      }
    }
    if (at >= t.size() || t[at] != '"') return std::string_view::npos;
    std::size_t end = at + 1;
    while (end < t.size() && t[end] != '"') {
      const auto c = static_cast<unsigned char>(t[end]);
      if (c < 0x20 || c >= 0x7f || c == '\\') return std::string_view::npos;
      ++end;
    }
    if (end >= t.size()) return std::string_view::npos;
    const std::string_view key = t.substr(at + 1, end - at - 1);
    at = skipSpace(t, end + 1);
    if (at >= t.size() || t[at] != ':') return std::string_view::npos;
    at = skipSpace(t, at + 1);
    const std::size_t valueEnd = skipValue(t, at);
    if (valueEnd == std::string_view::npos) return valueEnd;
    members.push_back({key, t.substr(at, valueEnd - at)});
    return valueEnd;
  });
  if (!plain) return std::nullopt;
  // A document's objects are small; the state's root has some seventy members.
  for (std::size_t i = 0; i < members.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (members[i].key == members[j].key) return std::nullopt;
  return members;
}

std::optional<std::vector<OutlinedItem>> outlineList(std::string_view text, const std::vector<OutlinedItem>* guide) {
  std::vector<OutlinedItem> items;
  if (guide) items.reserve(guide->size());
  const bool plain = outline(text, '[', ']', [&](std::string_view t, std::size_t at) {
    if (guide && items.size() < guide->size()) {
      const std::string_view was = (*guide)[items.size()].text;
      if (!was.empty() && copyAt(t, at, was, was.front())) {
        items.push_back({t.substr(at, was.size()), true});
        return at + was.size();
      }
    }
    const std::size_t end = skipValue(t, at);
    if (end != std::string_view::npos) items.push_back({t.substr(at, end - at)});
    return end;
  });
  if (!plain) return std::nullopt;
  return items;
}

std::string toJsonText(const boost::json::value& value) { return boost::json::serialize(value); }

}  // namespace brennix::engine
