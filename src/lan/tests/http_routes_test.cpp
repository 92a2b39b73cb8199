// The public routes, the CORS layer and the body rules, over real loopback
// connections.
#include "lan_test_support.hpp"
#include "sorted_json.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace brennix::lan::test {
namespace {

namespace json = boost::json;

TEST(PublicRoutes, HelloCreateLookUpAndUnknownCodes) {
  TestServer server;
  auto hello = get(server.port, "/brennix-lan/hello");
  EXPECT_EQ(hello.status, 200u);
  EXPECT_EQ(hello.body, R"({"addresses":[],"name":"brennix","ok":true,"port":)" + std::to_string(server.port) +
                            R"(,"rooms":[]})");
  EXPECT_TRUE(hello.has_header("Content-Type: application/json"));
  EXPECT_TRUE(hello.has_header("Access-Control-Allow-Origin: *"));
  EXPECT_TRUE(hello.has_header("Vary: origin, access-control-request-method, access-control-request-headers"));

  auto room = create_test_room(server.port, json::parse(R"({"seats":[{"kind":"host"},{"kind":"open"}]})"));
  EXPECT_EQ(room.host_token.size(), 24u);
  auto listed = get(server.port, "/brennix-lan/hello").json();
  ASSERT_EQ(listed.at("rooms").as_array().size(), 1u);
  EXPECT_EQ(serialize_sorted(listed.at("rooms").at(0)),
            R"({"code":")" + room.code + R"(","hostName":"Host","openSeats":1,"optionsSummary":"","phase":"lobby","playerCount":1,"roomName":""})");

  std::string lower = room.code;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto found = get(server.port, "/brennix-lan/rooms/" + lower);
  EXPECT_EQ(found.status, 200u);
  EXPECT_EQ(found.json().at("room").at("code"), room.code.c_str());
  EXPECT_EQ(found.json().at("port"), server.port);

  auto missing = get(server.port, "/brennix-lan/rooms/ZZZZZ");
  EXPECT_EQ(missing.status, 404u);
  EXPECT_EQ(missing.body, R"({"error":"No room with that code.","ok":false})");
}

TEST(PublicRoutes, DiscoveredWithNothingHeardListsOnlySelf) {
  TestServer server;
  auto reply = get(server.port, "/brennix-lan/discovered").json();
  EXPECT_EQ(reply.at("ok"), true);
  EXPECT_TRUE(reply.at("hosts").as_array().empty());
  EXPECT_EQ(reply.at("self").at("name"), "brennix");
}

TEST(HttpLayer, RefusalsBeforeAnyHandler) {
  TestServer server;
  std::string deep(70, '[');
  deep += std::string(70, ']');
  const struct {
    const char* what;
    std::optional<std::string> body;
    std::string content_type;
    unsigned status;
    const char* body_start;
  } cases[] = {
      {"no content type", "{}", "", 415, "Expected request with `Content-Type: application/json`"},
      {"text content type", "{}", "text/plain", 415, "Expected request with"},
      {"empty body", "", "application/json", 400, "Failed to parse the request body as JSON"},
      {"not JSON", "{nope", "application/json; charset=utf-8", 400, "Failed to parse the request body as JSON"},
      {"nested too deep", deep, "application/json", 400, "Failed to parse the request body as JSON"},
      {"3 MiB", std::string(3 * 1024 * 1024, ' '), "application/json", 413, "Request body too large"},
  };
  for (const auto& c : cases) {
    auto reply = request(server.port, "POST", "/brennix-lan/rooms", c.body, c.content_type);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_TRUE(reply.body.starts_with(c.body_start)) << c.what << ": " << reply.body;
  }
  // None of them made a room.
  EXPECT_TRUE(get(server.port, "/brennix-lan/hello").json().at("rooms").as_array().empty());
  // A +json media type and a body just under the limit are accepted.
  std::string big = R"({"pad":")" + std::string(2 * 1024 * 1024 - 20, 'x') + R"("})";
  EXPECT_EQ(request(server.port, "POST", "/brennix-lan/rooms", big, "application/vnd.game+json").status, 200u);
}

TEST(HttpLayer, RouterStatusesAndPreflight) {
  TestServer server;
  auto wrong_method = get(server.port, "/brennix-lan/rooms");
  EXPECT_EQ(wrong_method.status, 405u);
  EXPECT_TRUE(wrong_method.body.empty());
  auto unknown = get(server.port, "/brennix-lan/nothing");
  EXPECT_EQ(unknown.status, 404u);
  EXPECT_TRUE(unknown.body.empty());

  // Answered by the CORS layer itself: the room does not even exist.
  auto preflight = request(server.port, "OPTIONS", "/brennix-lan/rooms/NONE/state");
  EXPECT_EQ(preflight.status, 200u);
  EXPECT_TRUE(preflight.body.empty());
  for (const char* header : {"Access-Control-Allow-Origin: *", "Access-Control-Allow-Methods: *",
                             "Access-Control-Allow-Headers: *"})
    EXPECT_TRUE(preflight.has_header(header)) << header << "\n" << preflight.head;

  auto bad_code = get(server.port, "/brennix-lan/rooms/%FF%FE");
  EXPECT_EQ(bad_code.status, 400u);
}

TEST(HttpLayer, MalformedRequestsAreAnsweredAndClosed) {
  TestServer server;
  EXPECT_TRUE(raw_exchange(server.port, "NOT HTTP AT ALL\r\n\r\n").starts_with("HTTP/1.1 400"));
  std::string huge_header = "GET /brennix-lan/hello HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n";
  EXPECT_TRUE(raw_exchange(server.port, huge_header).starts_with("HTTP/1.1 431"));
  // Two requests on one persistent connection are both answered.
  auto both = raw_exchange(server.port,
                           "GET /brennix-lan/hello HTTP/1.1\r\nHost: a\r\n\r\n"
                           "GET /brennix-lan/hello HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
  EXPECT_NE(both.find("HTTP/1.1 200"), both.rfind("HTTP/1.1 200"));
}

TEST(HttpLayer, ASlowRequestIsCutOffAtTheReadTimeout) {
  TestServer server([](LanConfig& c) { c.read_timeout = 300ms; });
  auto start = std::chrono::steady_clock::now();
  // The header never ends; the server closes the connection by itself. The
  // client waits far longer than 300 ms, however loaded the machine, but
  // gives up well before the default 30 s, so a server that kept to the
  // default fails.
  auto answer = raw_exchange_until_closed(server.port, "GET /brennix-lan/hello HTTP/1.1\r\nX-Slow: ", 10s);
  EXPECT_TRUE(answer.closed_by_server);
  EXPECT_EQ(answer.bytes, "");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

TEST(HttpLayer, ConnectionsBeyondTheLimitAreRefused) {
  TestServer server([](LanConfig& c) { c.max_connections = 1; });
  SseClient holder(server.port, "/brennix-lan/hello");  // keeps one connection open
  ASSERT_EQ(holder.status(), 200u);
  auto refused = raw_exchange_until_closed(server.port, "GET /brennix-lan/hello HTTP/1.1\r\nHost: a\r\n\r\n", 30s);
  EXPECT_TRUE(refused.closed_by_server);
  EXPECT_EQ(refused.bytes, "");  // closed without an answer
  holder.close();
  // Once the slot is free again the server answers.
  bool answered = false;
  for (auto deadline = std::chrono::steady_clock::now() + 10s; !answered && std::chrono::steady_clock::now() < deadline;) {
    answered = get(server.port, "/brennix-lan/hello").status == 200u;
    if (!answered) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace brennix::lan::test
