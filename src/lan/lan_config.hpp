#pragma once
// The LAN service's fixed numbers, and the one place where tests may swap
// them: the product always runs with a default-constructed LanConfig.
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
  // A failed accept (out of descriptors, say) waits this long before the next.
  std::chrono::milliseconds accept_retry = 250ms;

  std::chrono::milliseconds probe_connect_timeout = 350ms;
  std::chrono::milliseconds probe_io_timeout = 500ms;

  std::size_t event_capacity = EVENT_CHANNEL_CAPACITY;
  std::size_t max_body_bytes = MAX_BODY_BYTES;
  std::size_t max_header_bytes = 16 * 1024;
  std::size_t max_json_depth = 64;
  std::size_t max_connections = 1024;
  std::size_t max_rooms = 4096;
  // Far more than a nearly empty table of a million codes ever needs; it only
  // keeps a draw loop from running long under the lock.
  std::size_t max_code_draws = 64;
  std::size_t max_guests_per_room = 256;
  std::size_t max_heard_hosts = 256;
  std::size_t max_heard_name_chars = 64;

  // This PC's LAN addresses in preference order.
  std::function<std::vector<std::string>()> addresses;
};

// The configuration the product runs with (addresses from the system).
LanConfig product_config();

}  // namespace brennix::lan
