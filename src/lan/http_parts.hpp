#pragma once
// The pure pieces of the HTTP layer: the route table, path and query
// decoding, the JSON body rules. No sockets, so they are cheap to test.
#include <boost/json/value.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brennix::lan {

inline constexpr std::string_view LAN_PREFIX = "/brennix-lan";

enum class RouteId {
  hello,
  discovered,
  create_room,
  get_room,
  events,
  join,
  join_result,
  lobby,
  state,
  action,
  close,
};

struct RouteMatch {
  std::optional<RouteId> route;  // empty: answer `status` with an empty body
  unsigned status = 200;         // 404 unknown path, 405 known path with another method
  std::string_view code;         // the raw {code} segment
  std::string_view query;        // what follows "?", if anything
  bool takes_body() const;       // a POST route
};

// `method` as sent ("GET", "POST", ...); `target` the request target.
RouteMatch match_route(std::string_view method, std::string_view target);

// %XX decoding; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text, bool plus_is_space);
bool is_valid_utf8(std::string_view text);

// application/json or any application/...+json, parameters allowed.
bool is_json_content_type(std::string_view content_type);

struct EventsQuery {
  std::string token;
  std::string role;
};
// The events route's query; an error text when `token` is missing or a key
// is given twice.
std::variant<EventsQuery, std::string> parse_events_query(std::string_view query);

// One JSON value nested at most `max_depth` deep, every number finite; else
// the refusal text.
std::variant<boost::json::value, std::string> parse_json_body(std::string_view body, std::size_t max_depth);

inline constexpr std::string_view CONTENT_TYPE_REFUSAL = "Expected request with `Content-Type: application/json`";

}  // namespace brennix::lan
