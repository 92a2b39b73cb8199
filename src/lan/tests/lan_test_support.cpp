#include "lan_test_support.hpp"

#include "async_runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value_to.hpp>
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <sstream>

namespace brennix::lan::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {
const auto loopback = asio::ip::make_address_v4("127.0.0.1");
}

std::uint16_t free_tcp_port() {
  asio::io_context io;
  tcp::acceptor a(io, tcp::endpoint(loopback, 0));
  return a.local_endpoint().port();
}

std::uint16_t free_udp_port() {
  asio::io_context io;
  asio::ip::udp::socket s(io, asio::ip::udp::endpoint(loopback, 0));
  return s.local_endpoint().port();
}

bool Reply::has_header(std::string_view line) const { return head.find(std::string(line) + "\r\n") != std::string::npos; }

json::value Reply::json() const {
  error_code ec;
  auto value = json::parse(body, ec);
  return ec ? json::value(nullptr) : value;
}

namespace {

// A socket bound to `source` on a port of the system's choosing.
void bind_to(tcp::socket& socket, const char* source) {
  socket.open(tcp::v4());
  socket.bind(tcp::endpoint(asio::ip::make_address_v4(source), 0));
}

}  // namespace

Reply request(std::uint16_t port, std::string_view method, std::string_view target, std::optional<std::string> body,
              std::string content_type, const char* source) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  bind_to(stream.socket(), source);
  http::request<http::string_body> req{http::string_to_verb(method), std::string(target), 11};
  req.set(http::field::host, "127.0.0.1");
  if (body) {
    if (!content_type.empty()) req.set(http::field::content_type, content_type);
    req.body() = *body;
    req.prepare_payload();
  }
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  Reply reply;
  stream.expires_after(5s);
  stream.async_connect(tcp::endpoint(loopback, port), [&](error_code ec) {
    if (ec) return;
    http::async_write(stream, req, [&](error_code ec, std::size_t) {
      if (ec) return;
      http::async_read(stream, buffer, parser, [&](error_code ec, std::size_t) {
        if (ec) return;
        auto& res = parser.get();
        reply.status = res.result_int();
        reply.body = res.body();
        std::ostringstream head;
        head << res.base();
        reply.head = head.str();
      });
    });
  });
  io.run();
  return reply;
}

Reply get(std::uint16_t port, std::string_view target, const char* source) {
  return request(port, "GET", target, std::nullopt, "application/json", source);
}

Reply post(std::uint16_t port, std::string_view target, const json::value& body, const char* source) {
  return request(port, "POST", target, json::serialize(body), "application/json", source);
}

RawAnswer raw_exchange_until_closed(std::uint16_t port, std::string_view bytes, std::chrono::milliseconds timeout,
                                    const char* source, bool then_end) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  bind_to(stream.socket(), source);
  RawAnswer answer;
  auto ended = [&](error_code ec) {
    answer.closed_by_server = ec == asio::error::eof || ec == asio::error::connection_reset ||
                              ec == asio::error::broken_pipe;
  };
  std::array<char, 4096> chunk;
  std::function<void()> read_loop = [&] {
    stream.async_read_some(asio::buffer(chunk), [&](error_code ec, std::size_t n) {
      answer.bytes.append(chunk.data(), n);
      if (ec) ended(ec);
      else read_loop();
    });
  };
  stream.expires_after(timeout);
  stream.async_connect(tcp::endpoint(loopback, port), [&](error_code ec) {
    if (ec) return;
    asio::async_write(stream, asio::buffer(bytes), [&](error_code ec, std::size_t) {
      if (ec) return ended(ec);
      if (then_end) stream.socket().shutdown(tcp::socket::shutdown_send, ec);
      read_loop();
    });
  });
  io.run();
  return answer;
}

std::string raw_exchange(std::uint16_t port, std::string_view bytes, const char* source, bool then_end) {
  return raw_exchange_until_closed(port, bytes, 3s, source, then_end).bytes;
}

json::value SseEvent::json() const {
  error_code ec;
  auto value = json::parse(data, ec);
  return ec ? json::value(nullptr) : value;
}

namespace {

// Runs `io` until the started operation finishes or `timeout` passes; on
// time-out the socket's operations are cancelled, leaving it open.
void run_for(asio::io_context& io, tcp::socket& socket, std::chrono::milliseconds timeout, bool& done) {
  asio::steady_timer timer(io, timeout);
  timer.async_wait([&](error_code ec) {
    if (!ec && !done) socket.cancel();
  });
  while (!done && io.run_one()) {
  }
  timer.cancel();
  io.run();
  io.restart();
}

}  // namespace

SseClient::SseClient(std::uint16_t port, std::string target, const char* source, const char* server) : socket_(io_) {
  bind_to(socket_, source);
  bool done = false, connected = false;
  socket_.async_connect(tcp::endpoint(asio::ip::make_address_v4(server), port), [&](error_code ec) {
    connected = !ec;
    done = true;
  });
  run_for(io_, socket_, 3s, done);
  if (!connected) return;
  std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
  done = false;
  asio::async_write(socket_, asio::buffer(req), [&](error_code, std::size_t) { done = true; });
  run_for(io_, socket_, 3s, done);
  while (buffer_.find("\r\n\r\n") == std::string::npos)
    if (!read_more(3s)) return;
  auto end = buffer_.find("\r\n\r\n");
  head_ = buffer_.substr(0, end + 4);
  buffer_.erase(0, end + 4);
  raw_ = buffer_;
  status_ = static_cast<unsigned>(std::stoul(head_.substr(9, 3)));
}

bool SseClient::read_more(std::chrono::milliseconds timeout) {
  if (eof_) return false;
  std::array<char, 16384> chunk;
  std::size_t got = 0;
  error_code result;
  bool done = false;
  socket_.async_read_some(asio::buffer(chunk), [&](error_code ec, std::size_t n) {
    got = n;
    result = ec;
    done = true;
  });
  run_for(io_, socket_, timeout, done);
  buffer_.append(chunk.data(), got);
  raw_.append(chunk.data(), got);
  if (result && result != asio::error::operation_aborted) eof_ = true;
  return got > 0;
}

std::optional<SseEvent> SseClient::next(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto end = buffer_.find("\n\n");
    if (end != std::string::npos) {
      std::string frame = buffer_.substr(0, end);
      buffer_.erase(0, end + 2);
      SseEvent event;
      std::istringstream lines(frame);
      std::string line;
      while (std::getline(lines, line)) {
        if (line.starts_with("event: ")) event.name = line.substr(7);
        else if (line.starts_with("data: ")) event.data = line.substr(6);
        else if (line.starts_with(": ")) event.data = line.substr(2);
      }
      return event;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms || eof_) return std::nullopt;
    read_more(left);
  }
}

bool SseClient::ended(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!eof_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    read_more(left);
  }
  return buffer_.find("\n\n") == std::string::npos;
}

bool SseClient::silent_for(std::chrono::milliseconds quiet) {
  if (buffer_.find("\n\n") != std::string::npos) return false;
  return !read_more(quiet) && buffer_.find("\n\n") == std::string::npos;
}

void SseClient::close() {
  error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

TestServer::TestServer(const std::function<void(LanConfig&)>& adjust) {
  port = free_tcp_port();
  LanConfig config;
  config.bind_address = "127.0.0.1";
  config.http_port = port;
  config.discovery_port = free_udp_port();
  config.beacon_targets = {};
  config.join_discovery_group = false;
  config.addresses = [] { return std::vector<std::string>{}; };
  config.host_left_grace = 8s;
  if (adjust) adjust(config);
  host = std::make_unique<LanHost>(config, brennix::async_runtime().get_executor());
  host->start();
  EXPECT_TRUE(host->service()) << host->last_error().value_or("");
}

TestServer::~TestServer() { host->stop(); }

std::function<std::chrono::steady_clock::time_point()> SkippableClock::clock() const {
  return [skipped = skipped_] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(skipped->load()); };
}

std::function<void(HeldGraces::Over)> HeldGraces::wait() const {
  return [shared = shared_](Over over) {
    {
      std::lock_guard guard(shared->mutex);
      shared->overs.push_back(std::move(over));
    }
    shared->changed.notify_all();
  };
}

bool HeldGraces::started(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, timeout, [&] { return shared_->overs.size() >= count; });
}

bool HeldGraces::end(std::size_t index, const TestServer& server) const {
  Over over;
  {
    std::lock_guard guard(shared_->mutex);
    if (index >= shared_->overs.size()) return false;
    over = shared_->overs[index];
  }
  auto done = asio::co_spawn(server.service()->executor(), over(), asio::use_future);
  return done.wait_for(3s) == std::future_status::ready;
}

std::optional<SseEvent> next_event_named(SseClient& client, std::string_view name, std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  for (auto left = within; left > 0ms;
       left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())) {
    auto event = client.next(left);
    if (!event || event->name == name) return event;
  }
  return std::nullopt;
}

TestRoom create_test_room(std::uint16_t port, const json::value& body, const char* source) {
  auto reply = post(port, "/brennix-lan/rooms", body, source);
  auto value = reply.json();
  TestRoom room;
  if (const auto* object = value.if_object()) {
    if (const auto* code = object->if_contains("code")) room.code = json::value_to<std::string>(*code);
    if (const auto* token = object->if_contains("hostToken")) room.host_token = json::value_to<std::string>(*token);
  }
  EXPECT_EQ(reply.status, 200u) << reply.body;
  return room;
}

std::string events_path(std::string_view code, std::string_view token, std::string_view role) {
  std::string path = "/brennix-lan/rooms/" + std::string(code) + "/events?token=" + std::string(token);
  if (!role.empty()) path += "&role=" + std::string(role);
  return path;
}

}  // namespace brennix::lan::test
