#pragma once
// UDP discovery: the beacon and responder tasks of a running server, and the
// one-shot search that `lan_discover` runs.
#include "lan_state.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/json/object.hpp>
#include <memory>

namespace brennix::lan {

// The bound discovery socket, or nothing when it cannot be bound (discovery
// is then off for this process; nothing else depends on it).
std::shared_ptr<boost::asio::ip::udp::socket> open_discovery_socket(const LanConfig& config,
                                                                    const boost::asio::any_io_executor& executor);

// Beacons every interval for as long as the socket is open; starts the
// responder on the same socket first.
boost::asio::awaitable<void> run_discovery_beacon(std::shared_ptr<boost::asio::ip::udp::socket> socket,
                                                  std::shared_ptr<LanService> service);
boost::asio::awaitable<void> run_discovery_responder(std::shared_ptr<boost::asio::ip::udp::socket> socket,
                                                     std::shared_ptr<LanService> service);

struct DiscoverOptions {
  std::vector<UdpTarget> probe_targets{{LIMITED_BROADCAST, DISCOVERY_PORT}, {DISCOVERY_GROUP, DISCOVERY_PORT}};
  std::chrono::milliseconds window = std::chrono::milliseconds(1400);
  std::size_t max_hosts = 256;
  std::size_t max_name_chars = 64;
};

// The product's search: both probe targets, 1.4 s.
DiscoverOptions product_discover_options();

// Probes, listens for the window, and answers {hosts, ok} or the bind failure.
boost::asio::awaitable<boost::json::object> discover_hosts(DiscoverOptions options);

}  // namespace brennix::lan
