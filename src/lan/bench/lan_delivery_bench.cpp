// Load figures for the event fan-out: 100 rooms with 10 streams each (the host
// and nine accepted guests); in each round every host posts a 50 KB state
// over its kept-alive connection, and every stream timestamps its arrival.
// A round starts once the last one was delivered, so a slow round (a busy
// machine) does not leave a backlog that every later figure waits behind; a
// first round, not counted, warms the fresh connections and heaps.
// Prints the post-to-delivery latency (median, p99) and the events delivered
// per second;
// then the latency of other rooms' requests while one host posts 2 MiB states
// in a loop. Run it on loopback only, inside a network namespace of its own.
#include "async_runtime.hpp"
#include "lan_host.hpp"
#include "tests/lan_test_support.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace json = boost::json;
using namespace brennix::lan;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int rooms = 100, streams_per_room = 10, warmup_rounds = 1, rounds = 10;
constexpr int all_rounds = warmup_rounds + rounds;
constexpr std::size_t state_bytes = 50 * 1024;

std::mutex sent_mutex;
// Indexed by room, then round. main fills an entry just before the post and the reader threads
// look it up on arrival, so both sides take sent_mutex.
std::vector<std::vector<Clock::time_point>> sent_at(rooms, std::vector<Clock::time_point>(all_rounds));
std::mutex latency_mutex;
std::vector<double> latencies_ms;
// Includes the warm-up round, because main paces the rounds by this count; latencies_ms leaves
// that round out.
std::atomic<long> delivered{0};

// Reads one event stream until it has seen as many state events as there are rounds. The target is
// taken by value because the coroutine first runs when readers does, after the caller's temporary
// string is gone. A connect or read error ends it quietly, and delivered then stays short of what
// main expects.
asio::awaitable<void> read_stream(std::uint16_t port, std::string target, int room) {
  asio::ip::tcp::socket socket(co_await asio::this_coro::executor);
  auto use = asio::as_tuple(asio::use_awaitable);
  auto [ec] = co_await socket.async_connect({asio::ip::make_address_v4("127.0.0.1"), port}, use);
  if (ec) co_return;
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: b\r\n\r\n";
  co_await asio::async_write(socket, asio::buffer(request), use);
  std::string buffer;
  std::vector<char> chunk(65536);
  std::size_t scanned = 0;  // no frame ends before this offset
  int seen = 0;
  while (seen < all_rounds) {
    auto [read_ec, n] = co_await socket.async_read_some(asio::buffer(chunk), use);
    if (read_ec) co_return;
    buffer.append(chunk.data(), n);
    for (;;) {
      auto end = buffer.find("\n\n", scanned);
      if (end == std::string::npos) {
        // The last byte is searched again because it may be the first half of a "\n\n" split
        // between two reads. With 100 bytes buffered the next search starts at 99, so a partial 50
        // KB frame is not scanned from its start on each read.
        scanned = buffer.empty() ? 0 : buffer.size() - 1;
        break;
      }
      scanned = 0;
      std::string_view frame(buffer.data(), end);
      // Matches only while "#" is the first key of the state, which is how main builds it; other
      // frames are dropped uncounted. The round number follows directly, and atoi stops at the
      // comma after it.
      static constexpr std::string_view marker = "event: state\ndata: {\"state\":{\"#\":";
      if (frame.starts_with(marker)) {
        int round = std::atoi(frame.data() + marker.size());
        // Taken before either lock, so time spent waiting for a mutex does not count as latency.
        auto now = Clock::now();
        Clock::time_point sent;
        {
          std::lock_guard guard(sent_mutex);
          sent = sent_at[room][round];
        }
        if (round >= warmup_rounds) {
          std::lock_guard guard(latency_mutex);
          latencies_ms.push_back(std::chrono::duration<double, std::milli>(now - sent).count());
        }
        ++delivered;
        ++seen;
      }
      // frame points into buffer, so the erase has to come after its last use; the extra 2 removes
      // the separator itself.
      buffer.erase(0, end + 2);
    }
  }
}

// One kept-alive connection that posts and reads the reply before the next.
class KeptAlive {
 public:
  explicit KeptAlive(std::uint16_t port) : stream_(io_) {
    stream_.connect(asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
  }
  // Blocks until the whole reply has been read, then returns its status. The body is used for POST
  // only. buffer_ is a member because a read may take in bytes beyond the current reply, which the
  // next call must still find.
  unsigned send(http::verb method, const std::string& target, std::string body = {}) {
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (method == http::verb::post) {
      req.set(http::field::content_type, "application/json");
      req.body() = std::move(body);
    }
    req.prepare_payload();
    http::write(stream_, req);
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    http::read(stream_, buffer_, parser);
    return parser.get().result_int();
  }

 private:
  // Declared before stream_, which is built on it and has to be destroyed first.
  asio::io_context io_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
};

double percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * (values.size() - 1))];
}

// Other rooms' look-ups, timed, until `enough` says so.
std::vector<double> time_lookups(std::uint16_t port, const std::vector<test::TestRoom>& made,
                                 const std::function<bool(int)>& enough) {
  KeptAlive client(port);
  std::vector<double> times;
  for (int i = 0; !enough(i); ++i) {
    auto start = Clock::now();
    // Skips room 0, whose host posts the 2 MiB states. With 100 rooms the index runs from 1 to 99,
    // and i = 99 wraps back to 1.
    client.send(http::verb::get, "/brennix-lan/rooms/" + made[1 + i % (made.size() - 1)].code);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return times;
}

}  // namespace

int main() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // The 1,000 streams and 100 posting connections need a descriptor each on the client side alone,
  // more than the common soft limit of 1024.
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  test::TestServer server([](LanConfig& c) {
    // Every client of the bench is one address.
    c.max_connections = 4096;
    c.max_connections_per_peer = 4096;
    c.max_rooms_per_peer = 4096;
    // Host streams close once their readers have seen the last round, yet the look-ups and the 2
    // MiB posts go on using the same rooms.
    c.host_left_grace = 120s;
  });
  const auto port = server.port;
  std::vector<test::TestRoom> made;
  std::vector<std::vector<std::string>> guests(rooms);
  for (int r = 0; r < rooms; ++r) {
    made.push_back(test::create_test_room(port));
    // Starts at 1 because the host's own stream is one of the ten, which leaves nine guests.
    for (int g = 1; g < streams_per_room; ++g) {
      auto joined = test::post(port, "/brennix-lan/rooms/" + made[r].code + "/join", json::object{}).json();
      std::string token(joined.at("guestToken").as_string());
      test::post(port, "/brennix-lan/rooms/" + made[r].code + "/join-result",
                 json::object{{"hostToken", made[r].host_token}, {"guestToken", token}, {"ok", true}});
      guests[r].push_back(token);
    }
  }

  asio::io_context readers;
  for (int r = 0; r < rooms; ++r) {
    asio::co_spawn(readers, read_stream(port, test::events_path(made[r].code, made[r].host_token, "host"), r),
                   asio::detached);
    for (const auto& token : guests[r])
      asio::co_spawn(readers, read_stream(port, test::events_path(made[r].code, token, ""), r), asio::detached);
  }
  std::vector<std::thread> reader_threads;
  // Two threads share the context, but one coroutine never runs on both at once, so its buffer
  // needs no lock; the shared tables do. run_for also bounds the wait if a stream never finishes.
  for (int t = 0; t < 2; ++t) reader_threads.emplace_back([&] { readers.run_for(120s); });
  std::this_thread::sleep_for(1500ms);  // every stream open and past its hello

  const std::string pad(state_bytes, 'p');
  std::vector<std::unique_ptr<KeptAlive>> posters;
  for (int r = 0; r < rooms; ++r) posters.push_back(std::make_unique<KeptAlive>(port));
  const long per_round = static_cast<long>(rooms) * streams_per_room;
  auto start = Clock::now();
  // Before round 3, for example, the loop below waits until 3,000 events have arrived. Round 0
  // passes at once, and the 60 s cap keeps a lost event from hanging the run.
  for (int round = 0; round < all_rounds; ++round) {
    while (delivered.load() < round * per_round && Clock::now() - start < 60s) std::this_thread::sleep_for(1ms);
    // The warm-up events have been waited for by now, so the clock restarts here and its time
    // stays out of the rate; the 60 s cap restarts with it.
    if (round == warmup_rounds) start = Clock::now();
    for (int r = 0; r < rooms; ++r) {
      // Serialized before the timestamp, so building 50 KB of JSON is not part of the latency.
      auto body = json::serialize(json::object{{"hostToken", made[r].host_token}, {"state", {{"#", round}, {"pad", pad}}}});
      {
        std::lock_guard guard(sent_mutex);
        // Must be set before the send: a stream can receive the event before the poster has read
        // its own reply.
        sent_at[r][round] = Clock::now();
      }
      posters[r]->send(http::verb::post, "/brennix-lan/rooms/" + made[r].code + "/state", std::move(body));
    }
  }
  const long expected = per_round * all_rounds;
  while (delivered.load() < expected && Clock::now() - start < 60s) std::this_thread::sleep_for(5ms);
  auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // The threads are stopped and joined before latencies_ms is read, which is why the reads below
  // take no lock.
  readers.stop();
  for (auto& t : reader_threads) t.join();

  std::printf("rooms %d, streams per room %d, state %zu bytes, rounds %d after %d not counted\n", rooms,
              streams_per_room, state_bytes, rounds, warmup_rounds);
  const long counted = static_cast<long>(latencies_ms.size());
  std::printf("delivered %ld of %ld state events of the counted rounds in %.2f s: %.0f events/s\n", counted,
              per_round * rounds, elapsed, counted / elapsed);
  std::printf("post-to-delivery latency: median %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(latencies_ms, 0.5),
              percentile(latencies_ms, 0.99), percentile(latencies_ms, 1.0));

  // Room look-ups alone, then while room 0's host posts 2 MiB states in a loop.
  constexpr int lookups = 400, big_rounds = 20;
  // The baseline: exactly 400 look-ups with no state posts running beside them.
  auto quiet = time_lookups(port, made, [](int done) { return done == lookups; });
  std::atomic<bool> stop{false};
  std::atomic<int> big_posts{0};
  std::thread big_poster([&] {
    KeptAlive client(port);
    // Stays 200 bytes under 2 MiB to leave space for the host token and the JSON around the pad.
    const std::string big_pad(2 * 1024 * 1024 - 200, 'b');
    auto body = json::serialize(json::object{{"hostToken", made[0].host_token}, {"state", {{"pad", big_pad}}}});
    while (!stop) {
      // send takes its body by value, so this copy leaves the original intact for the next pass.
      client.send(http::verb::post, "/brennix-lan/rooms/" + made[0].code + "/state", body);
      ++big_posts;
    }
  });
  while (big_posts.load() == 0) std::this_thread::yield();
  // Both conditions must hold: enough samples for the percentiles, and at least 20 big posts so
  // that the look-ups really ran beside the load.
  auto busy = time_lookups(port, made, [&](int done) { return done >= lookups && big_posts.load() >= big_rounds; });
  // The flag is read between posts, so join waits for the post in progress, and big_posts is final
  // when it is printed.
  stop = true;
  big_poster.join();
  std::printf("other rooms' look-ups: alone median %.2f ms, p95 %.2f ms; beside 2 MiB state posts (%d posted) "
              "median %.2f ms, p95 %.2f ms\n",
              percentile(quiet, 0.5), percentile(quiet, 0.95), big_posts.load(), percentile(busy, 0.5),
              percentile(busy, 0.95));
  // Success depends on delivery alone, all 11,000 events with the warm-up included; the latency
  // figures do not affect the exit code.
  return delivered.load() == expected ? 0 : 1;
}
