#pragma once
// Loopback clients and a server fixture for the LAN tests. Every client call
// has a deadline, so a broken server fails a test instead of hanging it.
#include "lan_host.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/json/value.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brennix::lan::test {

using namespace std::chrono_literals;

std::uint16_t free_tcp_port();
std::uint16_t free_udp_port();

struct Reply {
  unsigned status = 0;
  std::string body;
  std::string head;  // status line and headers as sent
  bool has_header(std::string_view line) const;  // e.g. "Access-Control-Allow-Origin: *"
  boost::json::value json() const;
};

// Clients connect from `source`, one of loopback's many addresses, so tests
// can be several peers at once.
inline constexpr const char* LOOPBACK = "127.0.0.1";

Reply request(std::uint16_t port, std::string_view method, std::string_view target,
              std::optional<std::string> body = std::nullopt, std::string content_type = "application/json",
              const char* source = LOOPBACK);
Reply get(std::uint16_t port, std::string_view target, const char* source = LOOPBACK);
Reply post(std::uint16_t port, std::string_view target, const boost::json::value& body, const char* source = LOOPBACK);
// Sends raw bytes and returns everything read until the server closes (or 3 s);
// with `then_end`, the client's sending side closes after the bytes.
std::string raw_exchange(std::uint16_t port, std::string_view bytes, const char* source = LOOPBACK,
                         bool then_end = false);

struct RawAnswer {
  std::string bytes;
  // The server ended the connection (its end of stream, or a reset) before
  // the client gave up waiting.
  bool closed_by_server = false;
};
// raw_exchange, telling the server's close from the client's time-out.
RawAnswer raw_exchange_until_closed(std::uint16_t port, std::string_view bytes, std::chrono::milliseconds timeout,
                                    const char* source = LOOPBACK, bool then_end = false);

struct SseEvent {
  std::string name;  // empty for a comment
  std::string data;  // the data line, or the comment's text
  boost::json::value json() const;
};

class SseClient {
 public:
  // `server`: where the service listens, loopback unless a test gave it another address.
  SseClient(std::uint16_t port, std::string target, const char* source = LOOPBACK, const char* server = LOOPBACK);
  unsigned status() const { return status_; }
  const std::string& head() const { return head_; }
  std::optional<SseEvent> next(std::chrono::milliseconds timeout = 3s);
  // True once the server has ended the stream and every event was taken.
  bool ended(std::chrono::milliseconds timeout = 3s);
  // Nothing arrives within `quiet`.
  bool silent_for(std::chrono::milliseconds quiet);
  // Every body byte received so far.
  const std::string& raw() const { return raw_; }
  void close();

 private:
  bool read_more(std::chrono::milliseconds timeout);
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  std::string buffer_;
  std::string raw_;
  std::string head_;
  unsigned status_ = 0;
  bool eof_ = false;
};

// Reads events until one named `name` arrives within `within`, skipping the
// others (pings included); nothing when none came or the stream ended.
std::optional<SseEvent> next_event_named(SseClient& client, std::string_view name, std::chrono::milliseconds within = 3s);

// A real LAN service on loopback with short intervals and its own ports.
struct TestServer {
  explicit TestServer(const std::function<void(LanConfig&)>& adjust = {});
  ~TestServer();
  std::uint16_t port = 0;
  std::unique_ptr<LanHost> host;
  std::shared_ptr<LanService> service() const { return host->service(); }
};

// A clock for `LanConfig::clock` that runs with real time and can be moved
// forward, so expiry is tested without waiting.
class SkippableClock {
 public:
  std::function<std::chrono::steady_clock::time_point()> clock() const;
  void skip(std::chrono::milliseconds by) { *skipped_ += by.count(); }

 private:
  std::shared_ptr<std::atomic<std::int64_t>> skipped_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

// Holds every host-left grace the service starts (as `LanConfig::host_left_wait`),
// so that a test ends each one when it chooses instead of waiting it out.
class HeldGraces {
 public:
  using Over = std::function<boost::asio::awaitable<void>()>;
  std::function<void(Over)> wait() const;
  // Whether `count` graces have started within `timeout`.
  bool started(std::size_t count, std::chrono::milliseconds timeout = 3s) const;
  // Ends grace `index` (0: the first one started) on the server's executor
  // and returns once the service has acted on it; false if it never did.
  bool end(std::size_t index, const TestServer& server) const;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Over> overs;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// A room created over HTTP: its code and host token.
struct TestRoom {
  std::string code;
  std::string host_token;
};
TestRoom create_test_room(std::uint16_t port, const boost::json::value& body = boost::json::object(),
                          const char* source = LOOPBACK);

std::string events_path(std::string_view code, std::string_view token, std::string_view role);

}  // namespace brennix::lan::test
