/*
 * Checks a request body against per-route tables that pair a member with the kind of limit it has.
 * body_out_of_bounds picks the table for the route, looks up its members in the body and stops at
 * the first refusal. Texts are measured in code points; other values are measured by walking them
 * and spending a byte budget, without writing any JSON text. The configured limits come from
 * LanConfig, and nothing is kept between calls.
 */
#include "request_bounds.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <algorithm>
#include <charconv>
#include <span>

namespace brennix::lan {

namespace json = boost::json;

namespace {

enum class Bound { name, summary, seats, options, join_member, action };

struct MemberBound {
  std::string_view member;
  Bound bound;
};

// Shared by create_room and lobby, so a member added here is bounded on both routes.
constexpr MemberBound room_members[] = {{"hostName", Bound::name},
                                        {"roomName", Bound::name},
                                        {"phase", Bound::name},
                                        {"optionsSummary", Bound::summary},
                                        {"seats", Bound::seats},
                                        {"options", Bound::options}};
constexpr MemberBound join_members[] = {
    {"name", Bound::name}, {"firstName", Bound::name}, {"lastName", Bound::name}, {"password", Bound::summary}};
constexpr MemberBound join_result_members[] = {{"clientId", Bound::join_member},
                                               {"error", Bound::join_member},
                                               {"user", Bound::join_member},
                                               {"seatId", Bound::join_member},
                                               {"seats", Bound::seats}};
constexpr MemberBound state_members[] = {{"phase", Bound::name}};
constexpr MemberBound action_members[] = {{"name", Bound::action}, {"args", Bound::action}};
constexpr MemberBound close_members[] = {{"reason", Bound::summary}};

std::span<const MemberBound> members_of(RouteId route) {
  switch (route) {
    case RouteId::create_room:
    case RouteId::lobby: return room_members;
    case RouteId::join: return join_members;
    case RouteId::join_result: return join_result_members;
    case RouteId::state: return state_members;
    case RouteId::action: return action_members;
    case RouteId::close: return close_members;
    default: return {};
  }
}

std::optional<std::string> text_too_long(std::string_view member, const json::value& value, std::size_t max_chars) {
  // The limit is inclusive: with max_chars 3, a text of 3 code points passes and one of 4 is
  // refused.
  if (!value.is_string() || utf8_length(value.get_string()) <= max_chars) return std::nullopt;
  return "`" + std::string(member) + "` is longer than " + std::to_string(max_chars) + " characters.";
}

std::optional<std::string> value_too_large(std::string_view member, const json::value& value, std::size_t max_bytes) {
  if (json_text_within(value, max_bytes)) return std::nullopt;
  return "`" + std::string(member) + "` is larger than " + std::to_string(max_bytes) + " bytes.";
}

std::optional<std::string> check(const MemberBound& rule, const json::value& value, const LanConfig& config) {
  switch (rule.bound) {
    case Bound::name: return text_too_long(rule.member, value, config.max_name_chars);
    case Bound::summary: return text_too_long(rule.member, value, config.max_summary_chars);
    case Bound::seats:
      // The count is tried first, so a list that is both too long and too large is refused for its
      // number of seats. A list within the count still has to fit max_seats_bytes.
      if (const auto* seats = value.if_array(); seats && seats->size() > MAX_PLAYERS)
        return "A room has at most " + std::to_string(MAX_PLAYERS) + " seats.";
      return value_too_large(rule.member, value, config.max_seats_bytes);
    case Bound::options: return value_too_large(rule.member, value, config.max_options_bytes);
    case Bound::join_member: return value_too_large(rule.member, value, config.max_join_member_bytes);
    case Bound::action: return value_too_large(rule.member, value, config.max_action_bytes);
  }
  return std::nullopt;
}

std::size_t number_text_size(const json::value& value) {
  // The longest 64-bit integer texts take 20 characters, such as -9223372036854775808, so to_chars
  // has room for any of them and its error code needs no look.
  char digits[32];
  std::to_chars_result written{};
  if (value.is_int64()) written = std::to_chars(digits, digits + sizeof digits, value.get_int64());
  else if (value.is_uint64()) written = std::to_chars(digits, digits + sizeof digits, value.get_uint64());
  else return 24;  // the longest a double is written
  return static_cast<std::size_t>(written.ptr - digits);
}

// Takes the value's text size from `budget`; false once the budget is spent.
bool spend(const json::value& value, std::size_t& budget) {
  // A cost equal to the budget is accepted and leaves 0. The comparison has to come before the
  // subtraction, because the unsigned budget would otherwise wrap round to a huge value.
  auto take = [&budget](std::size_t n) {
    if (n > budget) return false;
    budget -= n;
    return true;
  };
  // Brackets and the commas between n elements.
  auto frame = [](std::size_t n) { return std::max<std::size_t>(n, 1) + 1; };
  // For {"a":1} the frame of one member costs 2, the key costs 1 + 3 for its quotes and colon, and
  // the number costs 1, which makes the 7 bytes of the text.
  switch (value.kind()) {
    case json::kind::null: return take(4);
    case json::kind::bool_: return take(value.get_bool() ? 4 : 5);
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_: return take(number_text_size(value));
    case json::kind::string: return take(value.get_string().size() + 2);
    case json::kind::array: {
      const auto& array = value.get_array();
      // The frame is charged from the element count before any element is visited, so a very long
      // array can fail without a walk. Three elements cost 4, two brackets and two commas; an
      // empty array costs 2.
      if (!take(frame(array.size()))) return false;
      // Elements draw on the same budget by reference, so nested values add up to one total and
      // the first overrun ends the whole recursion.
      for (const auto& element : array)
        if (!spend(element, budget)) return false;
      return true;
    }
    case json::kind::object: {
      const auto& object = value.get_object();
      if (!take(frame(object.size()))) return false;
      for (const auto& member : object)
        if (!take(member.key().size() + 3) || !spend(member.value(), budget)) return false;
      return true;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> body_out_of_bounds(RouteId route, const json::value& body, const LanConfig& config) {
  const auto* object = body.if_object();
  if (!object) return std::nullopt;
  for (const auto& rule : members_of(route)) {
    const auto* value = object->if_contains(rule.member);
    if (!value) continue;
    // When several members are past their bounds, table order decides which one is reported:
    // hostName comes before seats.
    if (auto refusal = check(rule, *value, config)) return refusal;
  }
  return std::nullopt;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t chars = 0;
  // Bytes of the form 10xxxxxx continue a code point and add 0, other bytes add 1. The two bytes
  // C3 A9 of "é" therefore count as one character.
  for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars;
}

// `limit` is a by-value copy that spend uses up as its running budget, so the caller's number
// stays as it was.
bool json_text_within(const json::value& value, std::size_t limit) { return spend(value, limit); }

}  // namespace brennix::lan
