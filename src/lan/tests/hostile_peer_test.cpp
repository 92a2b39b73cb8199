// What a hostile peer on the network may try, over real loopback sockets:
// oversized trailers and chunk lines, jammed join tables, piled-up streams
// and connections, oversized members, rooms nobody hosts, numbers JSON
// cannot write and readers that stall their stream. Several peers are played from loopback's other addresses.
#include "lan_test_support.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>
#include <boost/json/value_to.hpp>
#include <gtest/gtest.h>

namespace brennix::lan::test {
namespace {

namespace asio = boost::asio;
namespace json = boost::json;

std::string room_path(const TestRoom& room, std::string_view route) {
  return "/brennix-lan/rooms/" + room.code + "/" + std::string(route);
}

std::string chunked_head(std::string_view method, std::string_view target) {
  return std::string(method) + " " + std::string(target) +
         " HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
}

bool server_answers(std::uint16_t port) { return get(port, "/brennix-lan/hello").status == 200u; }

TEST(HostilePeers, OversizedTrailersAndChunkLinesAreRefusedAndTheServerLives) {
  TestServer server;
  const std::string huge(70'000, 'a');
  const struct {
    const char* what;
    std::string bytes;
    const char* status_line;
  } cases[] = {
      {"trailer value on GET", chunked_head("GET", "/") + "0\r\nX-T: " + huge + "\r\n\r\n", "HTTP/1.1 431"},
      {"trailer name on a route", chunked_head("POST", "/brennix-lan/rooms") + "2\r\n{}\r\n0\r\n" + huge + ": v\r\n\r\n",
       "HTTP/1.1 431"},
      {"extension without a line end", chunked_head("POST", "/brennix-lan/rooms") + "2;" + std::string(1 << 20, 'e'),
       "HTTP/1.1 400"},
      {"extension with a line end", chunked_head("POST", "/brennix-lan/rooms") + "2;" + std::string(1000, 'e') +
                                        "\r\n{}\r\n0\r\n\r\n",
       "HTTP/1.1 400"},
      {"last chunk's extension", chunked_head("POST", "/brennix-lan/rooms") + "2\r\n{}\r\n0;" + std::string(4000, 'e') +
                                     "\r\n\r\n",
       "HTTP/1.1 400"},
      {"short extension and trailer", chunked_head("POST", "/brennix-lan/rooms") + "2;x=1\r\n{}\r\n0\r\nX-T: v\r\n\r\n",
       "HTTP/1.1 200"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(raw_exchange(server.port, c.bytes, LOOPBACK, true).starts_with(c.status_line)) << c.what;
    EXPECT_TRUE(server_answers(server.port)) << c.what;
  }
}

TEST(HostilePeers, NonFiniteNumbersAreRefused) {
  TestServer server;
  auto room = create_test_room(server.port);
  const struct {
    std::string target;
    std::string body;
  } cases[] = {
      {"/brennix-lan/rooms", R"({"seats":[1e999]})"},
      {"/brennix-lan/rooms", R"({"options":{"radius":-1e400}})"},
      {room_path(room, "state"), R"({"hostToken":")" + room.host_token + R"(","state":{"x":[1E+999]}})"},
  };
  for (const auto& c : cases) {
    auto reply = request(server.port, "POST", c.target, c.body);
    EXPECT_EQ(reply.status, 400u) << c.body;
    EXPECT_TRUE(reply.body.starts_with("Failed to parse the request body as JSON")) << reply.body;
  }
  EXPECT_EQ(get(server.port, "/brennix-lan/hello").json().at("rooms").as_array().size(), 1u);
}

TEST(HostilePeers, OversizedMembersAreRefused) {
  TestServer server;
  auto room = create_test_room(server.port);
  auto seats = [](std::size_t n) {
    json::array list;
    for (std::size_t i = 0; i < n; ++i) list.push_back(json::object{{"kind", "open"}});
    return json::value(list);
  };
  const std::string host = room.host_token;
  const struct {
    std::string route;  // under the room; "" creates a room
    json::object body;
    unsigned status;
    const char* error;
  } cases[] = {
      {"", {{"seats", seats(MAX_PLAYERS)}}, 200, nullptr},
      {"", {{"seats", seats(MAX_PLAYERS + 1)}}, 413, "A room has at most 10 seats."},
      {"", {{"seats", json::array{std::string(20'000, 's')}}}, 413, "`seats` is larger than 16384 bytes."},
      {"", {{"hostName", std::string(64, 'n')}}, 200, nullptr},
      {"", {{"hostName", std::string(65, 'n')}}, 413, "`hostName` is longer than 64 characters."},
      {"", {{"optionsSummary", std::string(513, 'o')}}, 413, "`optionsSummary` is longer than 512 characters."},
      {"", {{"options", {{"pad", std::string(130 * 1024, 'p')}}}}, 413, "`options` is larger than 131072 bytes."},
      {"join", {{"name", std::string(65, 'n')}}, 413, "`name` is longer than 64 characters."},
      {"join-result", {{"hostToken", host}, {"user", {{"pad", std::string(9000, 'u')}}}}, 413,
       "`user` is larger than 8192 bytes."},
      {"lobby", {{"hostToken", host}, {"seats", seats(MAX_PLAYERS + 1)}}, 413, "A room has at most 10 seats."},
      {"action", {{"args", {{"pad", std::string(70'000, 'a')}}}}, 413, "`args` is larger than 65536 bytes."},
      {"close", {{"hostToken", host}, {"reason", std::string(600, 'r')}}, 413, "`reason` is longer than 512 characters."},
  };
  for (const auto& c : cases) {
    auto target = c.route.empty() ? std::string("/brennix-lan/rooms") : room_path(room, c.route);
    auto reply = post(server.port, target, c.body);
    EXPECT_EQ(reply.status, c.status) << target << " " << reply.body.substr(0, 200);
    if (c.error) {
      EXPECT_EQ(reply.json().at("error"), c.error) << target;
    }
  }
  // A name of 64 two-byte characters is 64 characters, not 128.
  EXPECT_EQ(post(server.port, "/brennix-lan/rooms", json::object{{"roomName", [] {
                                                                     std::string name;
                                                                     for (int i = 0; i < 64; ++i) name += "\xC3\xA9";
                                                                     return name;
                                                                   }()}})
                .status,
            200u);
  // The room was not closed by the oversized close.
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 200u);
}

TEST(HostilePeers, DeclinesAndExpiryFreeAJammedJoinTable) {
  SkippableClock clock;
  TestServer server([&](LanConfig& c) {
    c.max_guests_per_room = 4;
    c.max_pending_joins_per_peer = 3;
    c.clock = clock.clock();
  });
  auto room = create_test_room(server.port);
  auto join = [&](const char* from) { return post(server.port, room_path(room, "join"), json::object{}, from); };
  const std::string too_many = R"({"error":"This room has too many join requests.","ok":false})";

  std::vector<std::string> tokens;
  for (int i = 0; i < 3; ++i) tokens.push_back(json::value_to<std::string>(join("127.0.0.2").json().at("guestToken")));
  EXPECT_EQ(join("127.0.0.2").body, too_many);  // this address's share is used up
  tokens.push_back(json::value_to<std::string>(join("127.0.0.3").json().at("guestToken")));
  EXPECT_EQ(join("127.0.0.4").body, too_many);  // the room's table is full

  // The host declines all four, none of whom ever opened a stream: their
  // slots are free at once, though their answers wait for a stream.
  for (const auto& token : tokens)
    ASSERT_EQ(post(server.port, room_path(room, "join-result"),
                   json::object{{"hostToken", room.host_token}, {"guestToken", token}, {"error", "No."}})
                  .status,
              200u);
  for (const char* from : {"127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"}) EXPECT_EQ(join(from).status, 200u) << from;
  EXPECT_EQ(join("127.0.0.8").body, too_many);

  // One declined guest collects its answer; the others' answers, and the
  // four attempts nobody answered, expire.
  SseClient collected(server.port, events_path(room.code, tokens[0], ""));
  ASSERT_EQ(collected.next()->name, "hello");
  auto answer = collected.next();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->name, "join-result");
  EXPECT_EQ(answer->json().at("error"), "No.");
  EXPECT_EQ(answer->json().at("room").at("code"), room.code.c_str());
  clock.skip(server.host->config().join_answer_ttl);
  EXPECT_EQ(get(server.port, events_path(room.code, tokens[1], "")).status, 403u);
  EXPECT_EQ(join("127.0.0.8").status, 200u);
}

TEST(HostilePeers, NoPeerCanFillTheConnectionTable) {
  TestServer server([](LanConfig& c) {
    c.max_connections = 6;
    c.max_connections_per_peer = 3;
  });
  auto room = create_test_room(server.port, json::object{}, "127.0.0.2");
  // One host stream per room: each new one replaces the one before.
  SseClient first(server.port, events_path(room.code, room.host_token, "host"), "127.0.0.2");
  ASSERT_EQ(first.next()->name, "hello");
  SseClient second(server.port, events_path(room.code, room.host_token, "host"), "127.0.0.2");
  ASSERT_EQ(second.status(), 200u);
  EXPECT_TRUE(first.ended());
  ASSERT_EQ(post(server.port, room_path(room, "lobby"), json::object{{"hostToken", room.host_token}}).status, 200u);
  ASSERT_EQ(second.next()->name, "hello");
  EXPECT_EQ(second.next()->name, "lobby");

  // Once the replaced stream's connection is gone, idle kept-alive
  // connections take this address's share, and no more.
  auto& connections = server.service()->connections();
  auto deadline = std::chrono::steady_clock::now() + 3s;
  while (connections.open() > 1 && std::chrono::steady_clock::now() < deadline) second.silent_for(20ms);
  ASSERT_EQ(connections.open(), 1u);
  std::vector<std::unique_ptr<SseClient>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<SseClient>(server.port, "/brennix-lan/hello", "127.0.0.2"));
    ASSERT_EQ(held.back()->status(), 200u);
  }
  EXPECT_EQ(get(server.port, "/brennix-lan/hello", "127.0.0.2").status, 0u);
  // Everyone else still gets in.
  EXPECT_EQ(get(server.port, "/brennix-lan/hello", "127.0.0.3").status, 200u);
  EXPECT_EQ(get(server.port, "/brennix-lan/hello").status, 200u);
}

TEST(HostilePeers, RoomsAreSharedOutAndExpireWithoutTheirHost) {
  HeldGraces graces;
  TestServer server([&](LanConfig& c) {
    c.max_rooms = 3;
    c.max_rooms_per_peer = 2;
    c.host_left_wait = graces.wait();
  });
  auto create_from = [&](const char* from) { return post(server.port, "/brennix-lan/rooms", json::object{}, from); };
  ASSERT_EQ(create_from("127.0.0.2").status, 200u);
  ASSERT_EQ(create_from("127.0.0.2").status, 200u);
  auto third = create_from("127.0.0.2");
  EXPECT_EQ(third.status, 503u);
  EXPECT_EQ(third.json().at("error"), "This address cannot host any more rooms.");
  auto hosted = create_test_room(server.port, json::object{}, "127.0.0.3");
  SseClient host(server.port, events_path(hosted.code, hosted.host_token, "host"), "127.0.0.3");
  ASSERT_EQ(host.next()->name, "hello");
  EXPECT_EQ(create_from("127.0.0.4").json().at("error"), "This PC cannot host any more rooms.");

  // This PC's own program is never refused for lack of room.
  auto own = asio::co_spawn(server.service()->executor(),
                            server.host->create_room("Anna", "", json::array(), std::nullopt), asio::use_future)
                 .get();
  EXPECT_EQ(own.at("ok"), true);

  // Rooms whose host stream never opened end like rooms whose host left.
  auto rooms = [&] { return get(server.port, "/brennix-lan/hello").json().at("rooms").as_array().size(); };
  EXPECT_EQ(rooms(), 4u);
  ASSERT_TRUE(graces.started(4));  // one per room made
  for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(graces.end(i, server));
  EXPECT_EQ(rooms(), 1u);
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + hosted.code).status, 200u);
  EXPECT_EQ(create_from("127.0.0.2").status, 200u);
}

TEST(HostilePeers, AStreamWhoseReaderStallsEndsAfterTheWriteTimeOut) {
  // The queue has room for everything posted here: only the stalled write
  // can end the stream.
  TestServer server([](LanConfig& c) {
    c.write_timeout = 300ms;
    c.max_queued_event_bytes = std::size_t(1) << 30;
  });
  auto room = create_test_room(server.port);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  auto joined = post(server.port, room_path(room, "join"), json::object{}).json();
  const auto token = json::value_to<std::string>(joined.at("guestToken"));
  post(server.port, room_path(room, "join-result"),
       json::object{{"hostToken", room.host_token}, {"guestToken", token}, {"ok", true}});
  // The guest's stream, with a small receive buffer, never read.
  asio::io_context io;
  asio::ip::tcp::socket stalled(io, asio::ip::tcp::v4());
  stalled.set_option(asio::socket_base::receive_buffer_size(4096));
  stalled.connect({asio::ip::make_address_v4(LOOPBACK), server.port});
  asio::write(stalled, asio::buffer("GET " + events_path(room.code, token, "") + " HTTP/1.1\r\nHost: a\r\n\r\n"));
  // Large states fill the socket buffers, after which a write to the guest
  // cannot finish.
  const json::object body{{"hostToken", room.host_token}, {"state", std::string(1 << 20, 's')}};
  bool gone = false;
  for (int i = 0; i < 20 && !gone; ++i) {
    ASSERT_EQ(post(server.port, room_path(room, "state"), body).status, 200u);
    while (auto event = host.next(100ms)) gone = gone || event->name == "guest-gone";
  }
  for (auto deadline = std::chrono::steady_clock::now() + 3s; !gone && std::chrono::steady_clock::now() < deadline;)
    if (auto event = host.next(100ms)) gone = event->name == "guest-gone";
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace brennix::lan::test
