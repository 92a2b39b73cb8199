// Discovery between two network namespaces joined by a veth pair: the beacon
// and responder of a real service in one, the search and listeners in the
// other, so datagrams cross a link by multicast and broadcast instead of
// staying on loopback.
//
// Each namespace belongs to one thread of this test that left the process's
// namespace with unshare(CLONE_NEWNET). Sockets and `ip` commands started by
// that thread live in its namespace. The namespaces have no names: they and
// their veth pair vanish with the thread and the last socket opened in them,
// however the test ends. Nothing but 10.231.7.1 and 10.231.7.2 on that pair,
// and loopback inside each namespace, is ever addressed.
#include "async_runtime.hpp"
#include "discovery.hpp"
#include "lan_test_support.hpp"
#include "namespace_pair.hpp"
#include "sorted_json.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/multicast.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>

namespace brennix::lan::test {
namespace {

namespace asio = boost::asio;
namespace json = boost::json;
using udp = asio::ip::udp;

constexpr const char* HOST_ADDRESS = "10.231.7.1";
constexpr const char* SEARCH_ADDRESS = "10.231.7.2";
// Any free ports would do: nothing else runs in these namespaces.
constexpr std::uint16_t TEST_HTTP_PORT = 27422;
constexpr std::uint16_t TEST_DISCOVERY_PORT = 27421;

using netns::CommandResult;
using netns::find_ip_tool;
using netns::NamespaceThread;
using netns::run_ip;

struct Datagram {
  std::string text;
  std::string sender;
};

// A UDP socket on the discovery port bound to one destination address (the
// group or the limited broadcast address), so it hears only the datagrams
// sent there. Construct it on a namespace thread.
struct DestinationListener {
  explicit DestinationListener(const char* destination) {
    const auto address = asio::ip::make_address_v4(destination);
    socket.open(udp::v4());
    socket.set_option(asio::socket_base::reuse_address(true));
    socket.bind(udp::endpoint(address, TEST_DISCOVERY_PORT));
    if (address.is_multicast())
      socket.set_option(asio::ip::multicast::join_group(address, asio::ip::address_v4::any()));
  }

  // The next datagram, or nothing once `deadline` has passed.
  std::optional<Datagram> receive(std::chrono::steady_clock::time_point deadline) {
    std::optional<Datagram> got;
    std::array<char, 2048> buffer;
    udp::endpoint sender;
    asio::steady_timer timer(io, deadline);
    socket.async_receive_from(asio::buffer(buffer), sender, [&](boost::system::error_code ec, std::size_t n) {
      timer.cancel();
      if (!ec) got = Datagram{std::string(buffer.data(), n), sender.address().to_string()};
    });
    timer.async_wait([&](boost::system::error_code ec) {
      if (!ec) socket.cancel();
    });
    io.restart();
    io.run();
    return got;
  }

  asio::io_context io;
  udp::socket socket{io};
};

class NamespaceDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    ip_tool_ = find_ip_tool();
    if (ip_tool_.empty()) BRENNIX_NAMESPACES_UNAVAILABLE("iproute2's ip command is not installed.");
    host_ns_ = std::make_unique<NamespaceThread>();
    search_ns_ = std::make_unique<NamespaceThread>();
    for (auto* ns : {host_ns_.get(), search_ns_.get()})
      if (ns->error() != 0)
        BRENNIX_NAMESPACES_UNAVAILABLE(std::string("creating a network namespace is not permitted here (unshare: ") +
                                       std::strerror(ns->error()) + "); run as root.");
    // Both ends are created directly inside the two namespaces.
    auto pair = host_ns_->run([&] {
      return ip({"link", "add", "bxa", "type", "veth", "peer", "name", "bxb", "netns",
                 std::to_string(search_ns_->tid())});
    });
    if (!pair.ok) BRENNIX_NAMESPACES_UNAVAILABLE("a veth pair cannot be created here: " + pair.output);
    ASSERT_NO_FATAL_FAILURE(configure(*host_ns_, "bxa", HOST_ADDRESS));
    ASSERT_NO_FATAL_FAILURE(configure(*search_ns_, "bxb", SEARCH_ADDRESS));
  }

  CommandResult ip(std::vector<std::string> args) const { return run_ip(ip_tool_, std::move(args)); }

  void configure(NamespaceThread& ns, const std::string& link, const std::string& address) {
    const std::vector<std::vector<std::string>> commands = {
        {"link", "set", "lo", "up"},
        {"address", "add", address + "/24", "broadcast", "+", "dev", link},
        {"link", "set", link, "up"},
        // Group and limited broadcast go out on (and groups are joined on)
        // the pair: the namespaces have no default route.
        {"route", "add", "224.0.0.0/4", "dev", link},
        {"route", "add", "255.255.255.255/32", "dev", link},
    };
    for (const auto& command : commands) {
      auto result = ns.run([&] { return ip(command); });
      ASSERT_TRUE(result.ok) << "ip " << testing::PrintToString(command) << ": " << result.output;
    }
  }

  // A real LAN service started inside `ns`, announcing `address`, with the
  // product's beacon destinations on the test's port.
  static std::unique_ptr<LanHost> start_host(NamespaceThread& ns, std::string address) {
    LanConfig config;
    config.http_port = TEST_HTTP_PORT;
    config.discovery_port = TEST_DISCOVERY_PORT;
    config.beacon_targets = {{DISCOVERY_GROUP, TEST_DISCOVERY_PORT}, {LIMITED_BROADCAST, TEST_DISCOVERY_PORT}};
    config.beacon_interval = 200ms;
    config.addresses = [address] { return std::vector<std::string>{address}; };
    auto host = std::make_unique<LanHost>(config, brennix::async_runtime().get_executor());
    ns.run([&] { host->start(); });  // the listener and discovery socket open in `ns`
    EXPECT_TRUE(host->service()) << host->last_error().value_or("");
    return host;
  }

  static std::string create_room(LanHost& host, std::string host_name) {
    auto created = asio::co_spawn(brennix::async_runtime(),
                                  host.create_room(std::move(host_name), "Room", json::array(), std::nullopt),
                                  asio::use_future)
                       .get();
    EXPECT_EQ(created.at("ok"), true) << serialize_sorted(created);
    const auto* code = created.if_contains("code");
    return code ? std::string(code->as_string()) : std::string();
  }

  std::string ip_tool_;
  std::unique_ptr<NamespaceThread> host_ns_;
  std::unique_ptr<NamespaceThread> search_ns_;
};

std::string heard_json(const char* address, const std::string& name, const std::string& code) {
  return R"({"address":")" + std::string(address) + R"(","hostName":")" + name + R"(","port":)" +
         std::to_string(TEST_HTTP_PORT) + R"(,"rooms":[{"code":")" + code + R"("}]})";
}

TEST_F(NamespaceDiscovery, BeaconsReachTheOtherNamespaceByGroupAndByBroadcast) {
  // The listeners exist before the host, so they hear its beacons from the first.
  auto to_group = search_ns_->run([] { return std::make_unique<DestinationListener>(DISCOVERY_GROUP); });
  auto to_broadcast = search_ns_->run([] { return std::make_unique<DestinationListener>(LIMITED_BROADCAST); });
  auto host = start_host(*host_ns_, HOST_ADDRESS);
  ASSERT_TRUE(host->service());
  const auto anna = create_room(*host, "Anna");
  const auto bo = create_room(*host, "Bo");
  // A beacon may name either room; its count is that of both.
  const std::string port = std::to_string(TEST_HTTP_PORT);
  const std::set<std::string> expected = {"BRENNIX1|1|" + port + "|" + anna + "|Anna|2",
                                          "BRENNIX1|1|" + port + "|" + bo + "|Bo|2"};

  for (auto* listener : {to_group.get(), to_broadcast.get()}) {
    // Beacons from before the rooms existed may come first; skip those.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::optional<Datagram> beacon;
    for (int i = 0; i < 100; ++i) {
      beacon = listener->receive(deadline);
      if (!beacon || beacon->text.ends_with("|2")) break;
    }
    ASSERT_TRUE(beacon) << "no beacon with both rooms reached " << listener->socket.local_endpoint();
    EXPECT_EQ(beacon->sender, HOST_ADDRESS);
    EXPECT_TRUE(expected.contains(beacon->text)) << beacon->text;
  }
}

TEST_F(NamespaceDiscovery, ASearchFindsTheHostInTheOtherNamespace) {
  auto host = start_host(*host_ns_, HOST_ADDRESS);
  ASSERT_TRUE(host->service());
  const auto code = create_room(*host, "Anna");
  // The search of `lan_discover`, once through each of its two destinations.
  for (const char* destination : {LIMITED_BROADCAST, DISCOVERY_GROUP}) {
    DiscoverOptions options;
    options.probe_targets = {{destination, TEST_DISCOVERY_PORT}};
    options.window = 1500ms;
    auto found = search_ns_->run([&] {
      asio::io_context io;  // its socket opens when the search starts, on this thread
      auto result = asio::co_spawn(io, discover_hosts(options), asio::use_future);
      io.run();
      return result.get();
    });
    EXPECT_EQ(serialize_sorted(found), R"({"hosts":[)" + heard_json(HOST_ADDRESS, "Anna", code) + R"(],"ok":true})")
        << "probe sent to " << destination;
  }
}

TEST_F(NamespaceDiscovery, TwoRunningHostsListEachOther) {
  auto first = start_host(*host_ns_, HOST_ADDRESS);
  auto second = start_host(*search_ns_, SEARCH_ADDRESS);
  ASSERT_TRUE(first->service() && second->service());
  const auto first_code = create_room(*first, "Anna");
  const auto second_code = create_room(*second, "Cleo");

  // GET /brennix-lan/discovered on each side's own loopback, until the other
  // side is listed (its own beacons may be listed too).
  auto heard_from = [](NamespaceThread& ns, const char* address) -> std::string {
    for (int i = 0; i < 100; ++i) {
      auto hosts = ns.run([] { return get(TEST_HTTP_PORT, "/brennix-lan/discovered").json(); });
      if (const auto* list = hosts.is_object() ? hosts.as_object().if_contains("hosts") : nullptr)
        for (const auto& entry : list->as_array())
          if (entry.at("address") == address && !entry.at("rooms").as_array().empty()) return serialize_sorted(entry);
      std::this_thread::sleep_for(50ms);
    }
    return "not heard";
  };
  EXPECT_EQ(heard_from(*host_ns_, SEARCH_ADDRESS), heard_json(SEARCH_ADDRESS, "Cleo", second_code));
  EXPECT_EQ(heard_from(*search_ns_, HOST_ADDRESS), heard_json(HOST_ADDRESS, "Anna", first_code));
}

}  // namespace
}  // namespace brennix::lan::test
