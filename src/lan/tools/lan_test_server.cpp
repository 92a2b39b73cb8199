// A LAN service alone, for the frontend's tests of its LAN client: it serves
// the real routes on 127.0.0.1 and prints "listening {port}" once bound. It
// sends no discovery datagrams and ends when its standard input closes, so
// it never outlives the test that started it.
//
//   brennix_lan_test_server [--port N] [--host-left-ms N] [--held-graces]
//
// Port 0 (the default) takes a free port. With --held-graces no host-left
// grace ends by time: each line "end-graces" on standard input ends every
// grace started so far, and "graces ended" is printed once the service has
// acted on them. Run it only inside a network namespace that has nothing but
// loopback.
#include "async_runtime.hpp"
#include "lan_host.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_future.hpp>

#include <charconv>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The graces started and not yet ended, under --held-graces.
struct HeldGraces {
  using Over = std::function<boost::asio::awaitable<void>()>;
  std::mutex mutex;
  std::vector<Over> started;

  std::vector<Over> take() {
    std::lock_guard guard(mutex);
    return std::exchange(started, {});
  }
};

}  // namespace

int main(int argc, char** argv) {
  unsigned long port = 0;
  unsigned long host_left_ms = 8000;
  bool held_graces = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--held-graces") {
      held_graces = true;
      continue;
    }
    unsigned long* target = flag == "--port" ? &port : flag == "--host-left-ms" ? &host_left_ms : nullptr;
    if (!target || ++i >= argc || !read_number(argv[i], *target) || (target == &port && port > 65535)) {
      std::cerr << "usage: brennix_lan_test_server [--port N] [--host-left-ms N] [--held-graces]\n";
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
  auto graces = std::make_shared<HeldGraces>();
  if (held_graces) {
    config.host_left_wait = [graces](HeldGraces::Over over) {
      std::lock_guard guard(graces->mutex);
      graces->started.push_back(std::move(over));
    };
  }

  LanHost host(config, brennix::async_runtime().get_executor());
  host.start();
  if (!host.service()) {
    std::cerr << host.last_error().value_or("another LAN server answers on that port") << "\n";
    return 1;
  }
  std::cout << "listening " << port << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (line != "end-graces") continue;
    for (auto& over : graces->take())
      boost::asio::co_spawn(host.service()->executor(), over(), boost::asio::use_future).wait();
    std::cout << "graces ended" << std::endl;
  }
  host.stop();
  std::_Exit(0);  // the runtime's tasks end with the process, as in the program
}
