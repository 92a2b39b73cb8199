// Figures after a mixed attack: every kind of hostile request the service is
// bounded against, from many loopback addresses at once, then one normal
// session (hello, create, host stream, join, accept, state, action, close).
// Prints how long that session took (before the attack, right after it while
// the attackers still hold their connections, and once their rooms expired)
// and the process's resident memory at the start, at its peak, and once the
// attackers' rooms expired, each against its goal. Run it on loopback only,
// inside a network namespace of its own.
#include "tests/lan_test_support.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/write.hpp>
#include <boost/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace json = boost::json;
using namespace brennix::lan;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// What a normal session may take after the attack, and how far above its
// start the resident memory may stay once the attackers' rooms expired.
constexpr double SESSION_GOAL_MS = 50;
constexpr double MEMORY_GOAL_MB = 50;

// "VmRSS" or "VmHWM" of this process, in MB (10^6 bytes).
double memory_mb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field)) return std::stod(line.substr(field.size() + 1)) * 1024.0 / 1e6;
  return 0;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

std::string address(int block, int n) { return "127.0." + std::to_string(block) + "." + std::to_string(n); }

std::string chunked(std::string_view target) {
  return "POST " + std::string(target) +
         " HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
}

std::string room_path(const test::TestRoom& room, std::string_view route) {
  return "/brennix-lan/rooms/" + room.code + "/" + std::string(route);
}

int refused = 0, accepted = 0;
void count(unsigned status) { (status == 200 ? accepted : refused)++; }

// What the attackers still hold when the normal session starts: streams piled
// on their own room, and connections that never finish their headers.
struct HeldByAttackers {
  std::vector<std::unique_ptr<test::SseClient>> streams;
  asio::io_context io;
  std::vector<asio::ip::tcp::socket> half_sent;
};

void attack(std::uint16_t port, std::uint16_t discovery_port, HeldByAttackers& held) {
  // Trailers and chunk lines past every bound.
  for (int i = 0; i < 3; ++i) {
    test::raw_exchange(port, chunked("/") + "0\r\nX-T: " + std::string(70'000, 't') + "\r\n\r\n", test::LOOPBACK, true);
    test::raw_exchange(port, chunked("/brennix-lan/rooms") + "2;" + std::string(8 << 20, 'e'), test::LOOPBACK, true);
  }
  std::printf("  after trailers and chunk lines: %.1f MB\n", memory_mb("VmRSS"));
  // Oversized members and numbers JSON cannot write.
  std::string million_seats = "{\"seats\":[0";
  for (int i = 1; i < 1'000'000; ++i) million_seats += ",0";
  million_seats += "]}";
  const std::string long_name = R"({"hostName":")" + std::string(690'000, 'n') + "\"}";
  std::string half_mb_seats = "{\"seats\":[1";
  while (half_mb_seats.size() < 512 * 1024) half_mb_seats += ",1";
  half_mb_seats += "]}";
  for (int i = 0; i < 10; ++i) {
    count(test::request(port, "POST", "/brennix-lan/rooms", million_seats).status);
    count(test::request(port, "POST", "/brennix-lan/rooms", half_mb_seats).status);
    count(test::request(port, "POST", "/brennix-lan/rooms", long_name).status);
    count(test::request(port, "POST", "/brennix-lan/rooms", R"({"seats":[1e999]})").status);
  }
  std::printf("  after oversized members: %.1f MB\n", memory_mb("VmRSS"));
  // A room table flood from 64 addresses.
  for (int peer = 1; peer <= 64; ++peer)
    for (int i = 0; i < 64; ++i) count(test::post(port, "/brennix-lan/rooms", json::object{}, address(1, peer).c_str()).status);

  std::printf("  after the room flood: %.1f MB\n", memory_mb("VmRSS"));
  // A jammed join table: 256 bare joins from 32 addresses, all declined, then
  // as many again; and host streams piled on the attacker's own room.
  auto room = test::create_test_room(port, json::object{}, address(2, 1).c_str());
  for (int i = 0; i < 100; ++i)
    held.streams.push_back(std::make_unique<test::SseClient>(
        port, test::events_path(room.code, room.host_token, "host"), address(2, 2).c_str()));
  for (int wave = 0; wave < 2; ++wave) {
    std::vector<std::string> tokens;
    for (int peer = 1; peer <= 32; ++peer)
      for (int i = 0; i < 8; ++i) {
        auto reply = test::post(port, room_path(room, "join"), json::object{}, address(3, peer).c_str());
        count(reply.status);
        if (reply.status == 200) tokens.emplace_back(reply.json().at("guestToken").as_string());
      }
    for (const auto& token : tokens)
      test::post(port, room_path(room, "join-result"),
                 json::object{{"hostToken", room.host_token}, {"guestToken", token}, {"error", "No."}},
                 address(2, 1).c_str());
  }
  std::printf("  after joins and host streams: %.1f MB\n", memory_mb("VmRSS"));
  // Connections from one address past its share, each with half its headers.
  const asio::ip::tcp::endpoint server(asio::ip::make_address_v4("127.0.0.1"), port);
  for (int i = 0; i < 100; ++i) {
    auto& socket = held.half_sent.emplace_back(held.io);
    socket.open(asio::ip::tcp::v4());
    socket.bind({asio::ip::make_address_v4(address(7, 1)), 0});
    boost::system::error_code ec;
    socket.connect(server, ec);
    if (!ec) asio::write(socket, asio::buffer(std::string_view("GET /brennix-lan/hello HTTP/1.1\r\nHost: a\r\n")), ec);
  }
  // Fake beacons from 300 addresses, and a probe flood.
  asio::io_context io;
  for (int n = 1; n <= 300; ++n) {
    asio::ip::udp::socket socket(io, {asio::ip::make_address_v4(address(4 + n / 250, 1 + n % 250)), 0});
    socket.send_to(asio::buffer(std::string("BRENNIX1|1|17422|FAKE|Fake|1")),
                   {asio::ip::make_address_v4("127.0.0.1"), discovery_port});
  }
  asio::ip::udp::socket prober(io, {asio::ip::make_address_v4(address(6, 1)), 0});
  for (int i = 0; i < 1000; ++i)
    prober.send_to(asio::buffer(std::string("BRENNIX?")), {asio::ip::make_address_v4("127.0.0.1"), discovery_port});
}

// One whole session of a host and a guest; the time it took, or -1.
double normal_session(std::uint16_t port) {
  auto start = Clock::now();
  if (test::get(port, "/brennix-lan/hello").status != 200) return -1;
  auto room = test::create_test_room(port, json::object{{"hostName", "Anna"}});
  test::SseClient host(port, test::events_path(room.code, room.host_token, "host"));
  if (!host.next()) return -1;
  auto joined = test::post(port, room_path(room, "join"), json::object{{"name", "Bo"}}).json();
  std::string token(joined.at("guestToken").as_string());
  test::SseClient guest(port, test::events_path(room.code, token, ""));
  if (!guest.next()) return -1;
  test::post(port, room_path(room, "join-result"),
             json::object{{"hostToken", room.host_token}, {"guestToken", token}, {"ok", true}});
  test::post(port, room_path(room, "state"), json::object{{"hostToken", room.host_token}, {"state", {{"turn", 1}}}});
  test::post(port, room_path(room, "action"), json::object{{"token", token}, {"name", "endTurn"}});
  test::post(port, room_path(room, "close"), json::object{{"hostToken", room.host_token}});
  for (auto* stream : {&host, &guest}) {
    for (;;) {
      auto event = stream->next();
      if (!event) return -1;
      if (event->name == "closed") break;
    }
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  test::TestServer server;  // the product's bounds and grace periods
  const auto port = server.port;
  const double before = normal_session(port);
  const double rss_start = memory_mb("VmRSS");
  auto attack_start = Clock::now();
  auto held = std::make_unique<HeldByAttackers>();
  attack(port, server.host->config().discovery_port, *held);
  const double attack_s = std::chrono::duration<double>(Clock::now() - attack_start).count();
  const double during = normal_session(port);
  const double rss_attacked = memory_mb("VmRSS");
  held.reset();

  // The attackers' rooms never got a host stream; they end with the grace.
  auto rooms = [&] { return test::get(port, "/brennix-lan/hello").json().at("rooms").as_array().size(); };
  const auto rooms_after_attack = rooms();
  auto deadline = Clock::now() + 30s;
  while (rooms() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(200ms);
  const double after = normal_session(port);
  const double rss_end = memory_mb("VmRSS");
  std::printf("attack: %.1f s, %d requests refused, %d accepted, %zu rooms standing afterwards\n", attack_s, refused,
              accepted, rooms_after_attack);
  // -1: the session did not complete.
  const bool session_met = during >= 0 && after >= 0 && during < SESSION_GOAL_MS && after < SESSION_GOAL_MS;
  std::printf("normal session: %.1f ms before the attack, %.1f ms right after it (its connections still held), "
              "%.1f ms once its rooms expired; goal under %.0f ms: %s\n",
              before, during, after, SESSION_GOAL_MS, verdict(session_met));
  const bool memory_met = rss_end - rss_start <= MEMORY_GOAL_MB;
  std::printf("resident memory: %.1f MB at the start, %.1f MB after the attack, peak %.1f MB, %.1f MB once its "
              "rooms expired (%zu rooms left), %+.1f MB against the start; goal within %.0f MB: %s\n",
              rss_start, rss_attacked, memory_mb("VmHWM"), rss_end, rooms(), rss_end - rss_start, MEMORY_GOAL_MB,
              verdict(memory_met));
  return session_met && memory_met ? 0 : 1;
}
