// Room views, codes and tokens, address ranking, datagrams and the HTTP
// pieces: everything that needs no socket.
#include "addresses.hpp"
#include "connection_table.hpp"
#include "discovery_datagrams.hpp"
#include "event_queue.hpp"
#include "firewall.hpp"
#include "http_parts.hpp"
#include "lan_state.hpp"
#include "probe_limiter.hpp"
#include "random_ids.hpp"
#include "request_bounds.hpp"
#include "room_views.hpp"
#include "routes.hpp"
#include "sorted_json.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <set>

namespace brennix::lan {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// The state is fresh, so begin() is the room just created; it is moved out because the state dies
// with this function. The text must be valid JSON that create_room accepts.
Room make_room(const char* request_json) {
  LanState state;
  LanConfig config;
  auto created = create_room(state, config, json::parse(request_json));
  EXPECT_TRUE(std::holds_alternative<CreatedRoom>(created));
  return std::move(state.rooms_by_code.begin()->second);
}

// A blank name or one of the wrong type falls back to the default, and a body that is no object
// counts as having no members. Trimming covers Unicode spaces such as U+00A0 and U+3000, not just
// ASCII. Missing seats become an empty list, while an explicit null stays null in the view.
TEST(RoomCreation, AppliesDefaultsAndTrimming) {
  const struct {
    const char* request;
    const char* host_name;
    const char* room_name;
    const char* view_tail;  // options, playerCount, openSeats, seats as written in the view
  } cases[] = {
      {R"({"hostName":"   "})", "Host", "", R"("openSeats":0,"options":null,"phase":"lobby","playerCount":0,"roomName":"","seats":[]})"},
      {R"({"hostName":5,"roomName":7})", "Host", "", nullptr},
      {"{\"hostName\":\" \\u00a0Anna\\t \",\"roomName\":\"\\u3000 Fun \"}", "Anna", "Fun", nullptr},
      {R"({"seats":null,"options":null})", "Host", "", R"("openSeats":0,"options":null,"phase":"lobby","playerCount":0,"roomName":"","seats":null})"},
      {R"([1,2])", "Host", "", nullptr},
      {R"("text")", "Host", "", nullptr},
  };
  for (const auto& c : cases) {
    Room room = make_room(c.request);
    EXPECT_EQ(room.host_name, c.host_name) << c.request;
    EXPECT_EQ(room.room_name, c.room_name) << c.request;
    EXPECT_EQ(room.phase, "lobby");
    if (c.view_tail) {
      // Members are written in sorted order, so comparing the end checks everything from openSeats
      // on and leaves out the members sorted before it.
      auto view = serialize_sorted(room_public_json(room));
      EXPECT_TRUE(view.ends_with(c.view_tail)) << view;
    }
  }
}

TEST(RoomViews, CountSeatsOfEveryShape) {
  Room room = make_room(
      R"({"seats":[{"kind":"host"},{"kind":"open"},{"kind":"Open"},{},5],"options":{"b":1,"a":2},"optionsSummary":" x "})");
  auto view = room_public_json(room);
  // Just the exact kind "open" is an open seat. Of the five entries one is open, and the other
  // four, including "Open", the empty object and the bare 5, count as players: 5 - 1 = 4.
  EXPECT_EQ(view.at("playerCount"), 4);
  EXPECT_EQ(view.at("openSeats"), 1);
  // The options summary belongs to the short form of a room; the full view carries the options
  // themselves.
  EXPECT_FALSE(view.contains("optionsSummary"));
  EXPECT_EQ(serialize_sorted(view.at("options")), R"({"a":2,"b":1})");

  auto summary = room_summary_json(room);
  EXPECT_EQ(summary.at("optionsSummary"), " x ");  // kept untrimmed
  EXPECT_FALSE(summary.contains("seats"));
  EXPECT_FALSE(summary.contains("options"));
  EXPECT_EQ(summary.at("playerCount"), 4);
  // Seats that are not an array have nothing to count, even when the object itself looks like an
  // open seat.
  EXPECT_EQ(count_seats(json::parse(R"({"kind":"open"})")).open, 0u);
}

TEST(RoomViews, HelloWithoutRoomsListsMembersInByteOrder) {
  LanState state;
  EXPECT_EQ(serialize_sorted(hello_payload(state, 17422, {"192.168.1.2"})),
            R"({"addresses":["192.168.1.2"],"name":"brennix","ok":true,"port":17422,"rooms":[]})");
}

// Four symbols out of 32 give 1,048,576 codes. With uniform draws, 300 rooms have about a 4%
// chance of drawing some code twice, so a repeat must lead to another draw and not to an
// overwritten room.
TEST(RoomCreation, CodesAreDistinctAndDrawnFromTheAlphabet) {
  LanState state;
  LanConfig config;
  // The null body makes a room from defaults alone. The default room limit must allow 300 rooms
  // for this loop to pass.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(std::holds_alternative<CreatedRoom>(create_room(state, config, {})));
  EXPECT_EQ(state.rooms_by_code.size(), 300u);  // no two rooms share a code
  for (const auto& [code, room] : state.rooms_by_code) {
    ASSERT_EQ(code.size(), 4u);
    for (char c : code) EXPECT_NE(ROOM_CODE_ALPHABET.find(c), std::string_view::npos) << code;
  }
}

TEST(RoomCreation, IsBoundedInRoomsAndInCodeDraws) {
  LanState state;
  LanConfig config;
  config.max_rooms = 2;
  EXPECT_TRUE(std::holds_alternative<CreatedRoom>(create_room(state, config, {})));
  EXPECT_TRUE(std::holds_alternative<CreatedRoom>(create_room(state, config, {})));
  auto third = create_room(state, config, {});
  // The variant's string alternative is the refusal, worded for the user.
  ASSERT_TRUE(std::holds_alternative<std::string>(third));
  EXPECT_EQ(std::get<std::string>(third), "This PC cannot host any more rooms.");

  // With no draws allowed the loop gives up at once instead of spinning.
  config.max_rooms = 10;
  // Two rooms exist and the limit is now 10, so the refusal can come from the draw bound and not
  // from the room bound.
  config.max_code_draws = 0;
  EXPECT_EQ(std::get<std::string>(create_room(state, config, {})), "No free room code was found. Try again.");
}

TEST(RandomIds, TokensAreTwentyFourLowerHexDigitsAndCodesUseEverySymbol) {
  std::set<std::string> tokens;
  for (int i = 0; i < 200; ++i) {
    auto token = random_token();
    ASSERT_EQ(token.size(), 24u);
    for (char c : token) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << token;
    tokens.insert(token);
  }
  // The set drops repeats, so its size equals the number of draws just when all tokens differ.
  EXPECT_EQ(tokens.size(), 200u);
  std::set<char> seen;
  // One long code stands in for many short ones. With 4000 uniform draws the chance that any of
  // the 32 symbols is missing is far below one in 10^50, so the check does not fail by luck.
  for (char c : generate_room_code(4000)) seen.insert(c);
  EXPECT_EQ(seen.size(), 32u);
}

// Different lengths compare unequal even when one token is the beginning of the other.
TEST(RandomIds, TokenComparison) {
  EXPECT_TRUE(tokens_equal("abc", "abc"));
  EXPECT_FALSE(tokens_equal("abc", "abd"));
  EXPECT_FALSE(tokens_equal("abc", "ab"));
  EXPECT_FALSE(tokens_equal("", "a"));
}

// Two of the inputs change into ASCII: U+017F (long s) becomes S, and the single ligature U+FB06
// becomes the two letters ST, so three characters give the four-character key ST2X. The letter é
// keeps its bytes instead of becoming É. The literals are split because a hex escape would swallow
// a following hex digit such as the 2.
TEST(RoomLookup, UpperCasesThePathCode) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {{"ab2c", "AB2C"}, {"Ab2C", "AB2C"}, {"\xC5\xBF" "T2X", "ST2X"}, {"\xEF\xAC\x86" "2X", "ST2X"}, {"\xC3\xA9", "\xC3\xA9"}};
  for (const auto& c : cases) EXPECT_EQ(room_code_key(c.path), c.key) << c.path;
}

// A lower rank is listed earlier: 192.168.* is 0, 10.* is 1, 172.16 to 172.31 is 3 and everything
// else is 2, including text that is no address. The second part is read as a decimal number, so
// "+20" and "0016" fall in the range 16 to 31, while an empty part or 999 does not.
TEST(Addresses, RankTable) {
  const struct {
    const char* address;
    int rank;
  } cases[] = {{"192.168.0.1", 0}, {"10.1.2.3", 1},   {"172.15.0.1", 2}, {"172.32.0.1", 2},   {"172.16.0.1", 3},
               {"172.31.255.1", 3}, {"172.+20.0.1", 3}, {"172..0.1", 2},  {"172.0016.1.1", 3}, {"100.64.0.1", 2},
               {"10", 2},           {"", 2},            {"172.999.0.1", 2}};
  for (const auto& c : cases) EXPECT_EQ(address_rank(c.address), c.rank) << c.address;
}

TEST(Addresses, OrderDropsLoopbackAndLinkLocalAndRepeats) {
  std::vector<Ipv4Bytes> input = {{172, 20, 1, 5}, {10, 0, 0, 7},   {192, 168, 1, 20}, {8, 8, 1, 1},
                                  {169, 254, 3, 4}, {127, 0, 0, 1}, {192, 168, 1, 20}};
  // The ranks here are 0, 1, 2 and 3, so a public address still comes before the 172.20 one.
  EXPECT_EQ(order_lan_addresses(input),
            (std::vector<std::string>{"192.168.1.20", "10.0.0.7", "8.8.1.1", "172.20.1.5"}));
  // Equal ranks are ordered as text and not by number or input order: "10" sorts before "9"
  // because '1' is less than '9'.
  EXPECT_EQ(order_lan_addresses({{192, 168, 1, 9}, {192, 168, 1, 10}}),
            (std::vector<std::string>{"192.168.1.10", "192.168.1.9"}));
}

// The fields are magic, version, port, code, name and room count. A port that is no number or does
// not fit 16 bits falls back to 17422 without losing the host. The name is required and ends at
// the next bar, so "An|na" gives "An". The room list follows the code: it is filled even when the
// sixth field is "na", and empty when the code is.
TEST(Datagrams, ParseTable) {
  const auto now = std::chrono::steady_clock::now();
  const struct {
    std::string text;
    bool heard;
    const char* name;
    std::uint16_t port;
    const char* rooms;
  } cases[] = {
      {"BRENNIX1|1|17422|AB2C|Anna|1", true, "Anna", 17422, R"([{"code":"AB2C"}])"},
      {"BRENNIX1|1|x||Brennix|0", true, "Brennix", 17422, "[]"},
      {"BRENNIX1|1|+9000||Bo", true, "Bo", 9000, "[]"},
      {"BRENNIX1|1|65536|Q|Bo|1", true, "Bo", 17422, R"([{"code":"Q"}])"},
      {"BRENNIX1|1|-1|Q|Bo|1", true, "Bo", 17422, R"([{"code":"Q"}])"},
      {"BRENNIX1|1|17422|AB2C|An|na|1", true, "An", 17422, R"([{"code":"AB2C"}])"},
      {"BRENNIX1|1|17422|AB2C", false, nullptr, 0, nullptr},
      {"BRENNIX1|", false, nullptr, 0, nullptr},
      {"BRENNIX2|1|17422|A|B|1", false, nullptr, 0, nullptr},
      {"BRENNIX?", false, nullptr, 0, nullptr},
  };
  for (const auto& c : cases) {
    // The address comes from the caller and not from the text; 64 is the bound on the name.
    auto host = parse_discovery_datagram(c.text, "192.0.2.7", now, 64);
    ASSERT_EQ(host.has_value(), c.heard) << c.text;
    // The assertion above has already matched the expectation, so an empty result here is a row
    // that was meant to be ignored, with no name or rooms to compare.
    if (!host) continue;
    EXPECT_EQ(host->host_name, c.name) << c.text;
    EXPECT_EQ(host->port, c.port) << c.text;
    EXPECT_EQ(serialize_sorted(host->rooms), c.rooms) << c.text;
  }
  auto host = parse_discovery_datagram("BRENNIX1|1|17422|AB2C|Anna|1", "192.0.2.7", now, 64);
  EXPECT_EQ(serialize_sorted(discovered_host_json(*host)),
            R"({"address":"192.0.2.7","hostName":"Anna","port":17422,"rooms":[{"code":"AB2C"}]})");
}

TEST(Datagrams, HostNamesAreBoundedAndBeaconsFormatted) {
  std::string long_name(300, 'n');
  auto host = parse_discovery_datagram("BRENNIX1|1|17422||" + long_name + "|0", "a", {}, 64);
  // size() counts bytes, which equals the characters here because every 'n' is one byte. The bound
  // itself counts characters, as the two-byte letters below show: a prefix of 2 keeps four bytes.
  EXPECT_EQ(host->host_name.size(), 64u);
  // Cut on a character boundary, never inside one.
  EXPECT_EQ(utf8_prefix("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
  // An empty code still keeps its place between two bars, so the name stays the fifth field for
  // the parser.
  EXPECT_EQ(format_beacon(17422, "", "Brennix", 0, 64), "BRENNIX1|1|17422||Brennix|0");
  EXPECT_EQ(format_beacon(17422, "AB2C", "Anna", 1, 64), "BRENNIX1|1|17422|AB2C|Anna|1");
  EXPECT_EQ(format_beacon(1, "C", long_name, 2, 3), "BRENNIX1|1|1|C|nnn|2");
  // A probe is recognised by its beginning, so trailing bytes do no harm, but the question mark is
  // part of it.
  EXPECT_TRUE(is_discovery_probe("BRENNIX?and more"));
  EXPECT_FALSE(is_discovery_probe("BRENNIX"));
}

TEST(Datagrams, InvalidUtf8IsReplaced) {
  EXPECT_EQ(decode_utf8_lossy("ok"), "ok");
  EXPECT_EQ(decode_utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(decode_utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");          // truncated sequence: one replacement
  // After ED just 80 to 9F may follow, so A0 cannot continue the sequence and each of the three
  // bytes is replaced by itself. In the truncated case above, E2 82 is a valid beginning and is
  // replaced as a whole.
  EXPECT_EQ(decode_utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  EXPECT_EQ(decode_utf8_lossy("\xE2\x82\xAC"), "\xE2\x82\xAC");
}

TEST(DiscoveredHosts, PruneDropsHostsHeardTtlAgoOrEarlier) {
  LanState state;
  // Ages and pruning share this one reading; with a second reading the host aged exactly 8000 ms
  // would no longer test the boundary.
  auto now = std::chrono::steady_clock::now();
  for (auto [address, age] : {std::pair{"a", 7900ms}, std::pair{"b", 8000ms}, std::pair{"c", 7000ms}}) {
    DiscoveredHost host;
    host.address = address;
    host.last_seen = now - age;
    state.hosts_by_address[address] = host;
  }
  prune_discovered_hosts(state, now, 8s);
  EXPECT_TRUE(state.hosts_by_address.contains("a"));
  EXPECT_FALSE(state.hosts_by_address.contains("b"));
  EXPECT_TRUE(state.hosts_by_address.contains("c"));
}

// A known path with the wrong method is 405 and an unknown path 404; an empty code or a trailing
// slash makes the path unknown. The query plays no part in the match. The code is returned as
// written, neither percent-decoded nor upper-cased, so callers do that themselves, and it stays
// empty when no route matches.
TEST(Router, MatchTable) {
  const struct {
    const char* method;
    const char* target;
    std::optional<RouteId> route;
    unsigned status;
    const char* code;
  } cases[] = {
      {"GET", "/brennix-lan/hello", RouteId::hello, 200, ""},
      {"GET", "/brennix-lan/discovered", RouteId::discovered, 200, ""},
      {"POST", "/brennix-lan/rooms", RouteId::create_room, 200, ""},
      {"GET", "/brennix-lan/rooms", std::nullopt, 405, ""},
      {"GET", "/brennix-lan/rooms/ab2c", RouteId::get_room, 200, "ab2c"},
      {"GET", "/brennix-lan/rooms/AB2C/events?token=t", RouteId::events, 200, "AB2C"},
      {"POST", "/brennix-lan/rooms/A%20B/join", RouteId::join, 200, "A%20B"},
      {"POST", "/brennix-lan/rooms/X/join-result", RouteId::join_result, 200, "X"},
      {"POST", "/brennix-lan/rooms/X/lobby", RouteId::lobby, 200, "X"},
      {"POST", "/brennix-lan/rooms/X/state", RouteId::state, 200, "X"},
      {"POST", "/brennix-lan/rooms/X/action", RouteId::action, 200, "X"},
      {"POST", "/brennix-lan/rooms/X/close", RouteId::close, 200, "X"},
      {"GET", "/brennix-lan/rooms/X/close", std::nullopt, 405, ""},
      {"DELETE", "/brennix-lan/hello", std::nullopt, 405, ""},
      {"GET", "/brennix-lan/rooms//events", std::nullopt, 404, ""},
      {"GET", "/brennix-lan/hello/", std::nullopt, 404, ""},
      {"GET", "/elsewhere", std::nullopt, 404, ""},
  };
  for (const auto& c : cases) {
    auto match = match_route(c.method, c.target);
    EXPECT_EQ(match.route, c.route) << c.method << " " << c.target;
    EXPECT_EQ(match.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(match.code, c.code) << c.target;
  }
}

TEST(HttpParts, ContentTypesQueriesAndDecoding) {
  for (const char* type : {"application/json", "Application/JSON; charset=utf-8", "application/vnd.x+json"})
    EXPECT_TRUE(is_json_content_type(type)) << type;
  // The "+json" suffix needs a subtype name before it, and "json" must end the subtype, so "jsonx"
  // does not pass.
  for (const char* type : {"", "text/plain", "text/json", "application/jsonx", "application/+json"})
    EXPECT_FALSE(is_json_content_type(type)) << type;

  // Fields the service does not know may repeat; a repeated token is refused below, since it would
  // be unclear which one counts.
  auto query = parse_events_query("token=abc&role=host&other=1&other=2");
  ASSERT_TRUE(std::holds_alternative<EventsQuery>(query));
  EXPECT_EQ(std::get<EventsQuery>(query).token, "abc");
  EXPECT_EQ(std::get<EventsQuery>(query).role, "host");
  // In a query both "%20" and "+" stand for a space.
  EXPECT_EQ(std::get<EventsQuery>(parse_events_query("token=a%20b+c")).token, "a b c");
  // A token that is present but empty parses, and a missing role reads as empty; a missing token
  // is an error.
  EXPECT_EQ(std::get<EventsQuery>(parse_events_query("token=")).role, "");
  EXPECT_EQ(std::get<std::string>(parse_events_query("role=host")), "Invalid query string: missing field `token`");
  EXPECT_EQ(std::get<std::string>(parse_events_query("token=a&token=b")),
            "Invalid query string: duplicate field `token`");

  // "%32" is the digit 2. Escapes that are not two hex digits, such as "%zz" and the cut-off "%4",
  // stay as they are instead of failing.
  EXPECT_EQ(percent_decode("ab%32c%zz%4", false), "ab2c%zz%4");
  // Decoding can produce bytes that are not UTF-8, so the result has to be checked separately
  // before it is used as text.
  EXPECT_FALSE(is_valid_utf8(percent_decode("%FF", false)));
  EXPECT_TRUE(is_valid_utf8("\xC3\xA9"));
}

TEST(HttpParts, JsonBodiesAreBoundedInDepth) {
  // The bound is inclusive: 64 nested arrays parse and 65 do not. Without a bound, a small body
  // could drive recursive code arbitrarily deep.
  std::string deep_ok(64, '['), too_deep(65, '[');
  deep_ok += std::string(64, ']');
  too_deep += std::string(65, ']');
  EXPECT_TRUE(std::holds_alternative<json::value>(parse_json_body(deep_ok, 64)));
  EXPECT_TRUE(std::get<std::string>(parse_json_body(too_deep, 64)).starts_with("Failed to parse the request body as JSON"));
  // An empty body and a trailing comma are parse errors, not null or a lenient success.
  EXPECT_TRUE(std::holds_alternative<std::string>(parse_json_body("", 64)));
  EXPECT_TRUE(std::holds_alternative<std::string>(parse_json_body("{\"a\":1,}", 64)));
}

// These numbers are valid JSON grammar but overflow a double to infinity, which JSON cannot write
// back. The finite 1e308 lies just under the largest double, about 1.8e308, and must pass.
TEST(HttpParts, NonFiniteNumbersAreRefused) {
  for (const char* body : {"1e999", "[1,-1e999]", R"({"a":{"b":1E+400}})"})
    EXPECT_TRUE(std::get<std::string>(parse_json_body(body, 64)).starts_with("Failed to parse the request body as JSON"))
        << body;
  EXPECT_TRUE(std::holds_alternative<json::value>(parse_json_body("[1e308,-2.5,0]", 64)));
}

TEST(RequestBounds, TextSizeIsCountedAsWritten) {
  // Without escapes the count is exact, so a bound of the written size holds
  // and one byte less does not.
  for (const char* text : {R"({"a":[1,-20,300],"bb":"xyz","c":{"d":null,"e":true,"f":false}})", R"([[],{},""])",
                           R"(18446744073709551615)"}) {
    auto value = json::parse(text);
    // The serialized text is the reference for the count, which has to cover quotes, commas,
    // colons, minus signs and all 20 digits of the largest unsigned 64-bit number.
    auto size = serialize_sorted(value).size();
    EXPECT_TRUE(json_text_within(value, size)) << text;
    EXPECT_FALSE(json_text_within(value, size - 1)) << text;
  }
  // Characters are counted, not bytes: sequences of 1, 2, 3 and 4 bytes make 10 bytes but 4
  // characters.
  EXPECT_EQ(utf8_length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2"), 4u);
}

TEST(ConnectionTable, BoundsEveryPeerAndTheWhole) {
  // At most 3 connections in all and 2 from one peer.
  ConnectionTable table(3, 2);
  // An admission holds its slot for as long as the returned object lives, so these must stay in
  // named variables.
  auto a1 = table.admit("a"), a2 = table.admit("a");
  ASSERT_TRUE(a1 && a2);
  // The table still has a free slot here; the peer's own limit of 2 refuses this one.
  EXPECT_FALSE(table.admit("a"));
  auto b1 = table.admit("b");
  ASSERT_TRUE(b1);
  EXPECT_FALSE(table.admit("c"));  // the whole table is full
  a1.reset();
  EXPECT_EQ(table.open(), 2u);
  EXPECT_TRUE(table.admit("c"));  // freed at once, and released again here
  // One "a" and one "b" are still held, so this is the second for its peer and the third in all,
  // within both limits.
  EXPECT_TRUE(table.admit("a"));
}

TEST(ProbeLimiter, AnswersAFewPerAddressAndAFixedNumberInAll) {
  // Two answers per address in each 2 s window, and five per second over all addresses. The time
  // is passed in, so the windows are tested without waiting.
  ProbeLimiter limiter(2, 2s, 5);
  const auto start = std::chrono::steady_clock::time_point{} + 1h;
  EXPECT_TRUE(limiter.may_answer("a", start));
  EXPECT_TRUE(limiter.may_answer("a", start));
  // The address has used both answers of a window that began at the start and runs until 2 s.
  EXPECT_FALSE(limiter.may_answer("a", start + 1s));
  EXPECT_TRUE(limiter.may_answer("a", start + 2s));  // a new window for this address
  EXPECT_TRUE(limiter.may_answer("b", start + 2s));
  EXPECT_TRUE(limiter.may_answer("c", start + 2s));
  EXPECT_TRUE(limiter.may_answer("d", start + 2s));
  EXPECT_TRUE(limiter.may_answer("e", start + 2s));
  // "f" has had no answer yet, but a, b, c, d and e used up the shared five at this time. A second
  // later the shared count starts afresh.
  EXPECT_FALSE(limiter.may_answer("f", start + 2s));  // five answers this second
  EXPECT_TRUE(limiter.may_answer("f", start + 3s));
}

TEST(EventQueue, KeepsQueuedEventsAfterCloseAndRefusesWhenFull) {
  EventQueue queue(2);
  auto event = [](const char* name) { return make_room_event(name, "{}"); };
  EXPECT_EQ(queue.push(event("a")), EventQueue::Push::queued);
  EXPECT_EQ(queue.push(event("b")), EventQueue::Push::queued);
  // A refused event is not stored: the take below finds a, b and the closing event.
  EXPECT_EQ(queue.push(event("c")), EventQueue::Push::full);
  queue.push_last(event("closed"));  // past the capacity, then closed
  EXPECT_EQ(queue.push(event("d")), EventQueue::Push::closed);
  auto taken = queue.take_all({});
  ASSERT_EQ(taken.events.size(), 3u);
  EXPECT_EQ(taken.events[2].name, "closed");
  // The first take still delivers what was queued, so the end is reported by the next one. A
  // reader that stopped at the close would lose the final event.
  EXPECT_FALSE(taken.ended);
  EXPECT_TRUE(queue.take_all({}).ended);

  EventQueue waiting(4);
  int woken = 0;
  // The callback is kept because nothing was queued. The first push uses it up, so the second
  // finds nobody to wake, and a reader has to call take_all again to wait again.
  EXPECT_TRUE(waiting.take_all([&] { ++woken; }).events.empty());
  waiting.push(event("x"));
  waiting.push(event("y"));
  EXPECT_EQ(woken, 1);  // once per wait

  // Bounded in bytes as well; one event larger than the bound still passes
  // alone, so no event is refused for its size.
  EventQueue bytes(10, 100);
  // The frame is 101 bytes against a bound of 100: 13 for the event line, 6 for "data: ", 80 for
  // the text and 2 line ends.
  auto big = make_room_event("state", std::string(80, 'x'));
  EXPECT_EQ(bytes.push(big), EventQueue::Push::queued);
  EXPECT_EQ(bytes.push(event("small")), EventQueue::Push::full);
  // Taking the events gives their bytes back, so the small event refused a moment ago now fits.
  bytes.take_all({});
  EXPECT_EQ(bytes.push(event("small")), EventQueue::Push::queued);
  // The empty line at the end is what completes an event for a server-sent events reader.
  EXPECT_EQ(*event("a").frame, "event: a\ndata: {}\n\n");
}

TEST(EventFanOut, AFullClientIsDroppedWithoutBlockingTheOthers) {
  Room room;
  auto slow = std::make_shared<EventQueue>(2);
  auto fast = std::make_shared<EventQueue>(2);
  int cut_off = 0;
  // Abandoning is separate from the wake-up of take_all: it lets the owner cut off a connection
  // whose reader is stuck.
  slow->on_abandon([&] { ++cut_off; });
  // Both clients have the role "host", so each send goes to both queues and only their reading
  // speed differs.
  room.clients.emplace("c1", RoomClient{"c1", "host", "h", QueueSender(slow)});
  room.clients.emplace("c2", RoomClient{"c2", "host", "h2", QueueSender(fast)});
  for (int i = 0; i < 3; ++i) {
    // Events 0 and 1 fill the slow queue's two places. Event 2 finds it full, which removes that
    // client from the room during the send; the fast queue is emptied each time and never fills.
    send_to_host(room, "state", json::object{{"n", i}});
    fast->take_all({});  // this reader keeps up
  }
  EXPECT_FALSE(room.clients.contains("c1"));
  EXPECT_TRUE(room.clients.contains("c2"));
  EXPECT_EQ(cut_off, 1);
  // The dropped client's stream is told to end at once.
  EXPECT_TRUE(slow->take_all({}).ended);
  EXPECT_EQ(fast->size(), 0u);
}

TEST(Firewall, RuleCommandsInOrder) {
  // The commands are built and compared here but not run. The firewall accepts several rules with
  // the same name, so deleting the old rule ahead of adding keeps repeated starts from piling up
  // copies, and the order matters: a delete after the add would remove the new rule.
  auto commands = firewall_rule_commands();
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0], (std::vector<std::string>{"advfirewall", "firewall", "delete", "rule", "name=Brennix LAN 17422"}));
  EXPECT_EQ(commands[3], (std::vector<std::string>{"advfirewall", "firewall", "add", "rule", "name=Brennix LAN UDP 17421",
                                                   "dir=in", "action=allow", "protocol=UDP", "localport=17421",
                                                   "profile=private,domain,public"}));
  // Start-up goes on whatever the firewall step meets, so it may not throw.
  static_assert(noexcept(open_firewall_ports()));
}

}  // namespace
}  // namespace brennix::lan
