#include "local_probe.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/parse.hpp>

#include <string_view>

namespace brennix::lan {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// A hello lists every room; this bounds what a stranger on the port can make
// us read.
constexpr std::uint64_t max_hello_bytes = 4 * 1024 * 1024;

bool is_our_hello(const http::response<http::string_body>& res, std::uint16_t port) {
  if (res.result() != http::status::ok) return false;
  error_code ec;
  auto value = boost::json::parse(res.body(), ec);
  const auto* hello = ec ? nullptr : value.if_object();
  if (!hello) return false;
  const auto* name = hello->if_contains("name");
  const auto* ok = hello->if_contains("ok");
  const auto* announced = hello->if_contains("port");
  // The announced number is compared as a double, which holds every port from 0 to 65535 exactly,
  // so 8080 and 8080.0 both match port 8080.
  return name && name->is_string() && name->get_string() == "brennix" && ok && ok->is_bool() && ok->get_bool() &&
         announced && announced->is_number() && announced->to_number<double>() == port;
}

}  // namespace

bool probe_local_server(std::uint16_t port, std::chrono::milliseconds connect_timeout,
                        std::chrono::milliseconds io_timeout) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  bool answered = false;
  static constexpr std::string_view request =
      "GET /brennix-lan/hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(max_hello_bytes);

  stream.expires_after(connect_timeout);
  // The handlers capture locals by reference. That holds because io.run() below returns only after
  // the last handler has finished.
  stream.async_connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), [&](error_code ec) {
    if (ec) return;
    stream.expires_after(io_timeout);
    asio::async_write(stream, asio::buffer(request), [&](error_code ec, std::size_t) {
      if (ec) return;
      stream.expires_after(io_timeout);
      http::async_read(stream, buffer, parser, [&](error_code ec, std::size_t) {
        answered = !ec && is_our_hello(parser.get(), port);
      });
    });
  });
  io.run();  // every step has a deadline, so this ends
  return answered;
}

}  // namespace brennix::lan
