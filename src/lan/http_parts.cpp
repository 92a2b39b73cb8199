/*
 * Turns the raw text of an HTTP request into checked values, sharing nothing between calls but a
 * constant route table. `match_route` splits the target and returns the room code and query still
 * encoded, as views into the caller's text, so that text must outlive the match. The server then
 * decodes the code and checks it for UTF-8, in that order, since decoding can produce arbitrary
 * bytes. Bodies pass the content type check before they are parsed, while the events query is
 * decoded as it is split.
 */
#include "http_parts.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/parse_options.hpp>

#include <array>
#include <cctype>
#include <cmath>

namespace brennix::lan {
namespace {

struct Entry {
  std::string_view method;
  std::string_view suffix;  // after "/brennix-lan"; "{code}" is one segment
  RouteId route;
};

constexpr std::array<Entry, 11> route_table = {{
    {"GET", "/hello", RouteId::hello},
    {"GET", "/discovered", RouteId::discovered},
    {"POST", "/rooms", RouteId::create_room},
    {"GET", "/rooms/{code}", RouteId::get_room},
    {"GET", "/rooms/{code}/events", RouteId::events},
    {"POST", "/rooms/{code}/join", RouteId::join},
    {"POST", "/rooms/{code}/join-result", RouteId::join_result},
    {"POST", "/rooms/{code}/lobby", RouteId::lobby},
    {"POST", "/rooms/{code}/state", RouteId::state},
    {"POST", "/rooms/{code}/action", RouteId::action},
    {"POST", "/rooms/{code}/close", RouteId::close},
}};

// Matches `path` against a pattern with at most one "{code}" segment.
bool path_matches(std::string_view pattern, std::string_view path, std::string_view& code) {
  auto at = pattern.find("{code}");
  if (at == std::string_view::npos) return pattern == path;
  std::string_view before = pattern.substr(0, at), after = pattern.substr(at + 6);
  // The size test stops the two fixed parts from overlapping: "/rooms/join" starts with "/rooms/"
  // and ends with "/join", but its 11 characters are fewer than 7 + 5. Without it the length below
  // would wrap around.
  if (!path.starts_with(before) || !path.ends_with(after) || path.size() < before.size() + after.size()) return false;
  std::string_view segment = path.substr(before.size(), path.size() - before.size() - after.size());
  // Refusing a slash keeps "/rooms/AB/join" from matching "/rooms/{code}" with the code "AB/join".
  if (segment.empty() || segment.find('/') != std::string_view::npos) return false;
  code = segment;
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Numbers such as 1e999 parse as infinity, which JSON cannot write back.
bool all_numbers_finite(const boost::json::value& value) {
  // Integers are not held as doubles, so they fall through to the final `true`.
  if (const auto* number = value.if_double()) return std::isfinite(*number);
  if (const auto* array = value.if_array()) {
    for (const auto& element : *array)
      if (!all_numbers_finite(element)) return false;
  } else if (const auto* object = value.if_object()) {
    for (const auto& member : *object)
      if (!all_numbers_finite(member.value())) return false;
  }
  return true;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool RouteMatch::takes_body() const {
  // An empty route borrows `hello`, which lands in the default branch and gives false.
  switch (route.value_or(RouteId::hello)) {
    case RouteId::create_room:
    case RouteId::join:
    case RouteId::join_result:
    case RouteId::lobby:
    case RouteId::state:
    case RouteId::action:
    case RouteId::close:
      return route.has_value();
    default:
      return false;
  }
}

RouteMatch match_route(std::string_view method, std::string_view target) {
  RouteMatch match;
  auto question = target.find('?');
  std::string_view path = target.substr(0, question);
  if (question != std::string_view::npos) match.query = target.substr(question + 1);
  match.status = 404;
  if (!path.starts_with(LAN_PREFIX)) return match;
  // "/brennix-lanhello" also gets this far, but leaves "hello", which matches no entry because
  // each suffix starts with a slash.
  path.remove_prefix(LAN_PREFIX.size());
  for (const auto& entry : route_table) {
    std::string_view code;
    if (!path_matches(entry.suffix, path, code)) continue;
    if (entry.method != method) {
      match.status = 405;  // the path exists; another entry may still take this method
      continue;
    }
    match.route = entry.route;
    match.status = 200;
    match.code = code;
    return match;
  }
  return match;
}

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both digits must lie inside the text, so a trailing "%4" is copied as it stands. "%41" gives
    // 4 * 16 + 1 = 65, the letter A. A decoded "%2B" is pushed directly and stays a plus even when
    // `plus_is_space` is set.
    if (c == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plus_is_space && c == '+' ? ' ' : c);
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char lead = s[i];
    std::size_t length;
    // Bounds for the second byte only. Some lead bytes narrow them to shut out overlong forms (E0,
    // F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    if (i + length > n) return false;
    if (s[i + 1] < low || s[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    i += length;
  }
  return true;
}

bool is_json_content_type(std::string_view content_type) {
  std::string type = lower(content_type.substr(0, content_type.find(';')));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.erase(type.begin());
  if (type == "application/json") return true;
  // "application/" and "+json" take 17 characters together, so "application/+json", with nothing
  // between them, is refused.
  return type.starts_with("application/") && type.ends_with("+json") && type.size() > 17;
}

std::variant<EventsQuery, std::string> parse_events_query(std::string_view query) {
  std::optional<std::string> token, role;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    // After the last pair the query must become empty: `npos + 1` wraps to 0, which would read the
    // same pair forever.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string key = percent_decode(pair.substr(0, eq), true);
    std::string value = eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1), true);
    std::optional<std::string>* slot = key == "token" ? &token : key == "role" ? &role : nullptr;
    if (!slot) continue;
    // Keys are compared after decoding, so "token=a&t%6Fken=b" counts as a duplicate. Unknown keys
    // were skipped above and may repeat.
    if (slot->has_value()) return "Invalid query string: duplicate field `" + key + "`";
    *slot = std::move(value);
  }
  if (!token) return std::string("Invalid query string: missing field `token`");
  // An absent role and an empty one look the same to the caller, whereas "token" without a value
  // passes as an empty token.
  return EventsQuery{std::move(*token), role.value_or("")};
}

std::variant<boost::json::value, std::string> parse_json_body(std::string_view body, std::size_t max_depth) {
  boost::json::parse_options options;
  options.max_depth = max_depth;
  boost::system::error_code ec;
  auto value = boost::json::parse(body, ec, {}, options);
  if (ec) return "Failed to parse the request body as JSON: " + ec.message();
  if (!all_numbers_finite(value)) return std::string("Failed to parse the request body as JSON: a number is out of range");
  return value;
}

}  // namespace brennix::lan
