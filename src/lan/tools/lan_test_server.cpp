// A LAN service alone, for the frontend's tests of its LAN client: it serves
// the real routes on 127.0.0.1 and prints "listening {port}" once bound. It
// sends no discovery datagrams and ends when its standard input closes, so
// it never outlives the test that started it.
//
//   brennix_lan_test_server [--port N] [--host-left-ms N]
//
// Port 0 (the default) takes a free port. Run it only inside a network
// namespace that has nothing but loopback.
#include "async_runtime.hpp"
#include "lan_host.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace brennix::lan;

bool read_number(std::string_view text, unsigned long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::uint16_t free_loopback_port() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
  return probe.local_endpoint().port();
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long port = 0;
  unsigned long host_left_ms = 8000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    unsigned long* target = flag == "--port" ? &port : flag == "--host-left-ms" ? &host_left_ms : nullptr;
    if (!target || !read_number(argv[i + 1], *target) || (target == &port && port > 65535)) {
      std::cerr << "usage: brennix_lan_test_server [--port N] [--host-left-ms N]\n";
      return 2;
    }
  }
  if (port == 0) port = free_loopback_port();

  LanConfig config;
  config.bind_address = "127.0.0.1";
  config.http_port = static_cast<std::uint16_t>(port);
  config.discovery_port = 0;  // no shared discovery port; nothing is announced
  config.beacon_targets.clear();
  config.join_discovery_group = false;
  config.host_left_grace = std::chrono::milliseconds(host_left_ms);
  // Every test's host and guests reach this service from 127.0.0.1, so the
  // shares of one peer address would stand for a whole LAN of test PCs.
  config.max_rooms_per_peer = config.max_rooms;
  config.max_connections_per_peer = config.max_connections;
  config.max_pending_joins_per_peer = config.max_guests_per_room;
  config.addresses = [] { return std::vector<std::string>{}; };

  LanHost host(config, brennix::async_runtime().get_executor());
  host.start();
  if (!host.service()) {
    std::cerr << host.last_error().value_or("another LAN server answers on that port") << "\n";
    return 1;
  }
  std::cout << "listening " << port << std::endl;
  char buffer[256];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  host.stop();
  std::_Exit(0);  // the runtime's tasks end with the process, as in the program
}
