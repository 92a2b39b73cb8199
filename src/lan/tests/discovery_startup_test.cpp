// Discovery datagrams over loopback, the start-up with its self-check, and
// the bodies of the LAN commands.
#include "async_runtime.hpp"
#include "discovery.hpp"
#include "lan_test_support.hpp"
#include "sorted_json.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>

namespace brennix::lan::test {
namespace {

namespace asio = boost::asio;
namespace json = boost::json;
using udp = asio::ip::udp;

const auto loopback = asio::ip::make_address_v4("127.0.0.1");

// A UDP socket on a loopback address that waits a bounded time for datagrams.
struct Listener {
  explicit Listener(const char* address = "127.0.0.1") : socket(io, udp::endpoint(asio::ip::make_address_v4(address), 0)) {}
  asio::io_context io;
  udp::socket socket;
  std::uint16_t port() const { return socket.local_endpoint().port(); }
  void send(std::uint16_t to, std::string_view text) { socket.send_to(asio::buffer(text), udp::endpoint(loopback, to)); }
  std::optional<std::string> receive(std::chrono::milliseconds timeout) {
    std::array<char, 2048> buffer;
    std::optional<std::string> got;
    udp::endpoint sender;
    socket.async_receive_from(asio::buffer(buffer), sender, [&](boost::system::error_code ec, std::size_t n) {
      if (!ec) got = std::string(buffer.data(), n);
    });
    asio::steady_timer timer(io, timeout);
    timer.async_wait([&](boost::system::error_code ec) {
      if (!ec) socket.cancel();
    });
    while (!got && io.run_one()) {
      if (timer.expiry() <= std::chrono::steady_clock::now()) break;
    }
    timer.cancel();
    socket.cancel();
    io.run();
    io.restart();
    return got;
  }
};

std::string room_code_of(const TestRoom& room) { return room.code; }

// Polls the heard hosts until `address` is listed (or not), within a bound.
bool lists_host(std::uint16_t port, const std::string& address, bool wanted = true) {
  auto deadline = std::chrono::steady_clock::now() + 2s;
  for (;;) {
    bool listed = false;
    const auto heard = get(port, "/brennix-lan/discovered").json();
    for (const auto& host : heard.at("hosts").as_array()) listed = listed || host.at("address") == address.c_str();
    if (listed == wanted || std::chrono::steady_clock::now() >= deadline) return listed;
  }
}

TEST(Discovery, AProbeIsAnsweredOnlyWithRooms) {
  TestServer server;
  const auto discovery_port = server.host->config().discovery_port;
  Listener probe;
  probe.send(discovery_port, "BRENNIX?");
  // Datagrams are handled one after another: once the beacon sent after the
  // probe is listed, the probe has had whatever answer it gets.
  probe.send(discovery_port, "BRENNIX1|1|9000|AB2C|Bo|1");
  ASSERT_TRUE(lists_host(server.port, "127.0.0.1"));

  // No room, no answer: the first answer is the one to a probe made once
  // there is a room.
  auto room = create_test_room(server.port, json::parse(R"({"hostName":"Anna"})"));
  probe.send(discovery_port, "BRENNIX?and more bytes");
  auto answer = probe.receive(2s);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "BRENNIX1|1|" + std::to_string(server.port) + "|" + room_code_of(room) + "|Anna|1");
}

TEST(Discovery, BeaconsOnlyWithAnAddressOrARoom) {
  Listener quiet, heard;
  // Each beacon round asks for the addresses, whether it then sends or not:
  // the count tells how many rounds went by.
  auto rounds = std::make_shared<std::atomic<int>>(0);
  TestServer silent([&](LanConfig& c) {
    c.beacon_interval = 100ms;
    c.beacon_targets = {{"127.0.0.1", quiet.port()}};
    c.addresses = [rounds] {
      ++*rounds;
      return std::vector<std::string>{};
    };
  });
  // No LAN address and no room: two rounds went by, and the first beacon
  // that arrives is the one of the room made after them.
  for (auto deadline = std::chrono::steady_clock::now() + 5s; *rounds < 2 && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(10ms);
  ASSERT_GE(*rounds, 2);
  auto room = create_test_room(silent.port, json::parse(R"({"hostName":"Anna"})"));
  auto beacon = quiet.receive(2s);
  ASSERT_TRUE(beacon);
  EXPECT_EQ(*beacon, "BRENNIX1|1|" + std::to_string(silent.port) + "|" + room_code_of(room) + "|Anna|1");

  TestServer announcing([&](LanConfig& c) {
    c.beacon_interval = 100ms;
    c.beacon_targets = {{"127.0.0.1", heard.port()}};
    c.addresses = [] { return std::vector<std::string>{"192.0.2.10"}; };
  });
  auto first = heard.receive(2s);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "BRENNIX1|1|" + std::to_string(announcing.port) + "||Brennix|0");
  EXPECT_TRUE(heard.receive(1s));  // and again on the next interval
}

TEST(Discovery, HeardBeaconsAreListedAndPruned) {
  SkippableClock clock;
  TestServer server([&](LanConfig& c) {
    c.discovered_ttl = 60s;
    c.max_heard_hosts = 1;
    c.clock = clock.clock();
  });
  Listener sender;
  const auto port = server.host->config().discovery_port;
  sender.send(port, "BRENNIX1|1|+9000|AB2C|Anna|1");
  sender.send(port, "BRENNIX1|1|9000|AB2C");  // too few fields: ignored
  json::value hosts;
  for (int i = 0; i < 50; ++i) {
    hosts = get(server.port, "/brennix-lan/discovered").json().at("hosts");
    if (!hosts.as_array().empty()) break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(serialize_sorted(hosts), R"([{"address":"127.0.0.1","hostName":"Anna","port":9000,"rooms":[{"code":"AB2C"}]}])");
  clock.skip(61s);
  EXPECT_TRUE(get(server.port, "/brennix-lan/discovered").json().at("hosts").as_array().empty());
}

TEST(Discovery, SendersThatKeepRefreshingCannotKeepANewHostOut) {
  TestServer server([](LanConfig& c) { c.max_heard_hosts = 4; });
  const auto port = server.host->config().discovery_port;
  std::vector<std::unique_ptr<Listener>> fakes;
  for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
    fakes.push_back(std::make_unique<Listener>(address));
    fakes.back()->send(port, "BRENNIX1|1|17422|FAKE|Fake|1");
  }
  ASSERT_TRUE(lists_host(server.port, "127.0.0.5"));
  Listener real("127.0.0.6");
  for (int round = 0; round < 3; ++round) {
    real.send(port, "BRENNIX1|1|17422|AB2C|Anna|1");
    EXPECT_TRUE(lists_host(server.port, "127.0.0.6")) << round;
    for (auto& fake : fakes) fake->send(port, "BRENNIX1|1|17422|FAKE|Fake|1");
    EXPECT_TRUE(lists_host(server.port, "127.0.0.5")) << round;
  }
  EXPECT_LE(get(server.port, "/brennix-lan/discovered").json().at("hosts").as_array().size(), 4u);
}

TEST(Discovery, ProbeAnswersAreRationedPerAddress) {
  TestServer server([](LanConfig& c) { c.probe_answers_per_peer = 2; });
  create_test_room(server.port, json::parse(R"({"hostName":"Anna"})"));
  const auto port = server.host->config().discovery_port;
  Listener flooding("127.0.0.2");
  for (int i = 0; i < 50; ++i) flooding.send(port, "BRENNIX?");
  int answered = 0;
  while (flooding.receive(300ms)) ++answered;
  // Within one beacon interval (2 s) of the first answer.
  EXPECT_EQ(answered, 2);
  Listener other("127.0.0.3");
  other.send(port, "BRENNIX?");
  EXPECT_TRUE(other.receive(2s));
}

json::object run_discover(DiscoverOptions options) {
  auto strand = asio::make_strand(brennix::async_runtime().get_executor());
  return asio::co_spawn(strand, discover_hosts(std::move(options)), asio::use_future).get();
}

TEST(Discovery, SearchCollectsAnswersWithinTheWindow) {
  TestServer server;
  DiscoverOptions options;
  options.probe_targets = {{"127.0.0.1", server.host->config().discovery_port}};
  options.window = 300ms;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(serialize_sorted(run_discover(options)), R"({"hosts":[],"ok":true})");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

  auto room = create_test_room(server.port, json::parse(R"({"hostName":"Bo"})"));
  auto found = run_discover(options);
  EXPECT_EQ(serialize_sorted(found.at("hosts")), R"([{"address":"127.0.0.1","hostName":"Bo","port":)" +
                                                     std::to_string(server.port) + R"(,"rooms":[{"code":")" +
                                                     room.code + R"("}]}])");
}

LanConfig config_on(std::uint16_t port) {
  LanConfig config;
  config.bind_address = "127.0.0.1";
  config.http_port = port;
  config.discovery_port = free_udp_port();
  config.beacon_targets = {};
  config.join_discovery_group = false;
  config.addresses = [] { return std::vector<std::string>{"192.168.1.4"}; };
  return config;
}

json::object create(LanHost& host, std::string name) {
  return asio::co_spawn(brennix::async_runtime(), host.create_room(std::move(name), "R", json::array(), std::nullopt),
                        asio::use_future)
      .get();
}

TEST(StartUp, RunningServerReportsAndCreatesRooms) {
  LanHost host(config_on(free_tcp_port()), brennix::async_runtime().get_executor());
  host.start();
  auto port = std::to_string(host.config().http_port);
  EXPECT_EQ(serialize_sorted(host.status()),
            R"({"addresses":["192.168.1.4"],"embedded":true,"error":null,"ok":true,"port":)" + port + "}");
  auto created = create(host, "  ");
  EXPECT_EQ(created.at("ok"), true);
  EXPECT_EQ(created.at("hostToken").as_string().size(), 24u);
  auto room = get(host.config().http_port, "/brennix-lan/rooms/" + std::string(created.at("code").as_string())).json();
  EXPECT_EQ(room.at("room").at("hostName"), "Host");
  auto hello = get(host.config().http_port, "/brennix-lan/hello").json();
  EXPECT_EQ(hello.at("rooms").at(0).at("optionsSummary"), "");
  host.stop();
}

TEST(StartUp, ASecondHostFindsTheFirstAndFallsBack) {
  auto port = free_tcp_port();
  LanHost first(config_on(port), brennix::async_runtime().get_executor());
  first.start();
  LanHost second(config_on(port), brennix::async_runtime().get_executor());
  second.start();
  EXPECT_FALSE(second.service());
  auto status = second.status();
  EXPECT_EQ(status.at("embedded"), false);
  EXPECT_EQ(status.at("ok"), true);
  EXPECT_EQ(status.at("error"), nullptr);
  EXPECT_EQ(serialize_sorted(create(second, "Anna")), R"({"error":"USE_HTTP","fallback":true,"ok":false})");
  EXPECT_TRUE(get(port, "/brennix-lan/hello").json().at("rooms").as_array().empty());
  first.stop();
}

// Holds a port with a listener that answers every connection with `reply`
// (or nothing), so only the self-check can tell it from our server.
struct Squatter {
  explicit Squatter(std::string reply) : reply(std::move(reply)) {
    thread = std::thread([this] {
      for (int i = 0; i < 4 && !done; ++i) {
        boost::system::error_code ec;
        acceptor.non_blocking(false);
        auto socket = acceptor.accept(ec);
        if (ec || done) return;
        if (!this->reply.empty()) asio::write(socket, asio::buffer(this->reply), ec);
        std::this_thread::sleep_for(600ms);
      }
    });
  }
  ~Squatter() {
    done = true;
    boost::system::error_code ec;
    asio::ip::tcp::socket poke(io);
    poke.connect(acceptor.local_endpoint(), ec);  // wakes the blocking accept
    thread.join();
  }
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor{io, asio::ip::tcp::endpoint(loopback, 0)};
  std::string reply;
  std::atomic<bool> done{false};
  std::thread thread;
};

TEST(StartUp, APortHeldByAnotherProgramIsABindError) {
  const char* replies[] = {"", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nbrennix",
                           "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n{\"name\":\"other\"}"};
  for (const char* reply : replies) {
    Squatter squatter(reply);
    auto port = squatter.acceptor.local_endpoint().port();
    LanHost host(config_on(port), brennix::async_runtime().get_executor());
    host.start();
    EXPECT_FALSE(host.service()) << reply;
    const std::string expected = "LAN HTTP bind failed on " + std::to_string(port) + ": Address already in use";
    EXPECT_EQ(host.last_error(), expected) << reply;
    auto created = create(host, "Anna");
    EXPECT_EQ(serialize_sorted(created), R"({"error":")" + expected + R"(","ok":false})") << reply;
  }
}

TEST(StartUp, NeverStartedMeansNotRunning) {
  auto port = free_tcp_port();
  LanHost host(config_on(port), brennix::async_runtime().get_executor());
  EXPECT_EQ(serialize_sorted(create(host, "Anna")),
            R"({"error":"LAN server is not running on this PC (port )" + std::to_string(port) + R"().","ok":false})");
  EXPECT_EQ(host.status().at("ok"), false);
}

TEST(StartUp, AFailedAcceptPausesAndTheServerGoesOn) {
  // The server runs on this thread's own loop, so the test knows what it
  // has done: with no descriptor left it tries the waiting connection, fails
  // and pauses; it must still be there once descriptors are free again.
  asio::io_context server_io;
  auto config = config_on(free_tcp_port());
  config.accept_retry = 50ms;
  config.beacon_interval = 20ms;  // so that the beacon's loop ends soon after the stop
  LanHost host(config, server_io.get_executor());
  host.start();
  ASSERT_TRUE(host.service()) << host.last_error().value_or("");

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  asio::io_context io;
  asio::ip::tcp::socket client(io);
  client.open(asio::ip::tcp::v4());
  // New descriptors take the lowest free number; a limit at that number
  // leaves none to take.
  int lowest_free = dup(0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  boost::system::error_code ec;
  client.connect(asio::ip::tcp::endpoint(loopback, config.http_port), ec);
  const std::string request = "GET /brennix-lan/hello HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
  if (!ec) asio::write(client, asio::buffer(request), ec);
  // The connection waits in the listen queue: the server's accept runs now,
  // and fails for want of a descriptor, so nothing is answered.
  server_io.poll();
  const auto answered_while_tight = client.available(ec);
  setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_FALSE(ec);
  ASSERT_EQ(answered_while_tight, 0u) << "the accept did not fail";

  // After its pause the server takes the connection and answers it.
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       client.available(ec) == 0 && !ec && std::chrono::steady_clock::now() < deadline;)
    server_io.run_one_for(20ms);
  std::array<char, 64> head{};
  if (client.available(ec) > 0) client.read_some(asio::buffer(head), ec);
  EXPECT_TRUE(std::string_view(head.data(), head.size()).starts_with("HTTP/1.1 200"));
  // Every task of the server ends before its loop goes.
  host.stop();
  server_io.run_for(5s);
  EXPECT_TRUE(server_io.stopped());
}

}  // namespace
}  // namespace brennix::lan::test
