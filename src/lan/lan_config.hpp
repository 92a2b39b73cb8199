#pragma once
// The LAN service's fixed numbers, and the one place where tests may swap
// them: the product always runs with a default-constructed LanConfig.
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brennix::lan {

using namespace std::chrono_literals;

inline constexpr std::uint16_t LAN_HTTP_PORT = 17422;
inline constexpr std::uint16_t DISCOVERY_PORT = 17421;
inline constexpr const char* DISCOVERY_GROUP = "239.255.91.17";
inline constexpr const char* LIMITED_BROADCAST = "255.255.255.255";
inline constexpr std::size_t EVENT_CHANNEL_CAPACITY = 128;
inline constexpr std::size_t MAX_BODY_BYTES = 2'097'152;
// The most players one game can seat (the set-up screen's limit): no room's
// seat list is ever longer.
inline constexpr std::size_t MAX_PLAYERS = 10;

// One UDP destination, kept as text so this header needs no socket types.
struct UdpTarget {
  std::string address;
  std::uint16_t port;
};

struct LanConfig {
  // Where the HTTP server binds, and the port it announces and probes.
  std::string bind_address = "0.0.0.0";
  std::uint16_t http_port = LAN_HTTP_PORT;

  // Discovery: the socket's own port and where beacons go.
  std::uint16_t discovery_port = DISCOVERY_PORT;
  std::vector<UdpTarget> beacon_targets{{DISCOVERY_GROUP, DISCOVERY_PORT}, {LIMITED_BROADCAST, DISCOVERY_PORT}};
  bool join_discovery_group = true;

  std::chrono::milliseconds beacon_interval = 2s;
  std::chrono::milliseconds discovered_ttl = 8s;
  std::chrono::milliseconds host_left_grace = 8s;
  std::chrono::milliseconds keepalive = 15s;

  // A request (headers and body) must arrive within this time, and an idle
  // persistent connection is closed after it.
  std::chrono::milliseconds read_timeout = 30s;
  // One write to a client may take this long before the connection is dropped.
  std::chrono::milliseconds write_timeout = 30s;
  // An event stream whose peer went silent without a close or a reset (its
  // network went away) ends once what was sent to it, or the kernel's probe
  // of an idle stream, stays unacknowledged this long.
  std::chrono::milliseconds silent_peer_timeout = 8s;
  // A failed accept (out of descriptors, say) waits this long before the next.
  std::chrono::milliseconds accept_retry = 250ms;

  std::chrono::milliseconds probe_connect_timeout = 350ms;
  std::chrono::milliseconds probe_io_timeout = 500ms;

  std::size_t event_capacity = EVENT_CHANNEL_CAPACITY;
  std::size_t max_body_bytes = MAX_BODY_BYTES;
  // Also the most a chunked body's trailer may take.
  std::size_t max_header_bytes = 16 * 1024;
  // One chunk-size line with its extensions.
  std::size_t max_chunk_line_bytes = 256;
  std::size_t max_json_depth = 64;
  std::size_t max_connections = 1024;
  // No single address may hold more, so nobody can take the whole table.
  std::size_t max_connections_per_peer = 64;
  // Rooms made over HTTP; the native command's rooms are never refused.
  std::size_t max_rooms = 4096;
  std::size_t max_rooms_per_peer = 8;
  // Far more than a nearly empty table of a million codes ever needs; it only
  // keeps a draw loop from running long under the lock.
  std::size_t max_code_draws = 64;
  std::size_t max_guests_per_room = 256;
  // Join attempts of one address that the host has not accepted yet.
  std::size_t max_pending_joins_per_peer = 8;
  // A join attempt without a stream that the host never answered, and an
  // answer that no stream collected, are dropped after this. Guests give up
  // waiting after 20 s.
  std::chrono::milliseconds join_answer_ttl = 30s;

  // What a request may carry: texts in characters, JSON values as the
  // length of their compact text.
  std::size_t max_name_chars = 64;
  std::size_t max_summary_chars = 512;
  std::size_t max_seats_bytes = 16 * 1024;
  std::size_t max_options_bytes = 128 * 1024;
  // Each of a join result's relayed members (user, error, seatId, clientId).
  std::size_t max_join_member_bytes = 8 * 1024;
  // An action's name and arguments.
  std::size_t max_action_bytes = 64 * 1024;
  // Unwritten event bytes one stream may have queued before it is dropped.
  std::size_t max_queued_event_bytes = 32 * 1024 * 1024;

  std::size_t max_heard_hosts = 256;
  std::size_t max_heard_name_chars = 64;
  // Probe answers: per asking address within one beacon interval, and in
  // all per second, so the service is no amplifier for forged probes.
  std::size_t probe_answers_per_peer = 2;
  std::size_t probe_answers_per_second = 32;

  // The clock for join expiry and for how long a heard host stays listed;
  // tests move it forward instead of waiting.
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };

  // The end of a room's host-left grace: `over` closes the room unless its
  // host came back meanwhile. Empty, the service waits `host_left_grace` on a
  // timer and then runs `over`; tests keep `over` and run it when they
  // choose, so that none waits a grace out. Called with the state lock held.
  std::function<void(std::function<boost::asio::awaitable<void>()> over)> host_left_wait;

  // This PC's LAN addresses in preference order.
  std::function<std::vector<std::string>()> addresses;
};

// The configuration the product runs with (addresses from the system).
LanConfig product_config();

}  // namespace brennix::lan
