#pragma once
// The discovery datagrams and the record of a heard host: pure text work, no
// sockets.
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::lan {

inline constexpr std::string_view DISCOVERY_PROBE = "BRENNIX?";
inline constexpr std::string_view BEACON_TAG = "BRENNIX1|";
inline constexpr std::size_t DISCOVERY_BUFFER_BYTES = 1024;

struct DiscoveredHost {
  std::string address;
  std::string host_name;
  boost::json::array rooms;  // [{code}] or []
  std::chrono::steady_clock::time_point last_seen;
  std::uint16_t port = 0;
};

// "BRENNIX1|1|{port}|{code}|{host name}|{room count}"; the host name is cut
// to `max_name_chars` characters so that a beacon stays one small datagram.
// Fields are not escaped: a bar in the name splits it.
std::string format_beacon(std::uint16_t port, std::string_view code, std::string_view host_name, std::size_t rooms,
                          std::size_t max_name_chars);

bool is_discovery_probe(std::string_view text);

// A heard beacon or probe answer; nothing for any other datagram. Host names
// longer than `max_name_chars` characters are cut there.
std::optional<DiscoveredHost> parse_discovery_datagram(std::string_view text, std::string_view sender,
                                                       std::chrono::steady_clock::time_point now,
                                                       std::size_t max_name_chars);

boost::json::object discovered_host_json(const DiscoveredHost& host);

// Bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// The first `max_chars` characters of valid UTF-8 text.
std::string_view utf8_prefix(std::string_view text, std::size_t max_chars);

}  // namespace brennix::lan
