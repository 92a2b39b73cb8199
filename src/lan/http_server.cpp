#include "http_server.hpp"

#include "event_stream.hpp"
#include "http_parts.hpp"
#include "request_reader.hpp"
#include "routes.hpp"
#include "sorted_json.hpp"
#include "spawn_task.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <cstdio>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace brennix::lan {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
constexpr std::string_view VARY = "origin, access-control-request-method, access-control-request-headers";

using Response = http::response<http::string_body>;

template <class Message>
void add_cors(Message& message) {
  message.set(http::field::access_control_allow_origin, "*");
  message.set(http::field::vary, VARY);
}

Response empty_response(unsigned version, http::status status) {
  Response res{status, version};
  res.set(http::field::vary, VARY);
  if (status != http::status::ok) res.set(http::field::access_control_allow_origin, "*");
  res.prepare_payload();
  return res;
}

Response preflight(unsigned version) {
  Response res{http::status::ok, version};
  res.set(http::field::access_control_allow_origin, "*");
  res.set(http::field::access_control_allow_methods, "*");
  res.set(http::field::access_control_allow_headers, "*");
  res.set(http::field::vary, VARY);
  res.prepare_payload();
  return res;
}

Response text_response(unsigned version, http::status status, std::string_view text) {
  Response res{status, version};
  add_cors(res);
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.body() = std::string(text);
  res.prepare_payload();
  return res;
}

Response json_response(unsigned version, const JsonReply& reply) {
  Response res{static_cast<http::status>(reply.status), version};
  add_cors(res);
  res.set(http::field::content_type, "application/json");
  res.body() = serialize_sorted(reply.body);
  res.prepare_payload();
  return res;
}

void enable_tcp_keepalive(tcp::socket& socket) {
  // A peer that vanishes without closing (its network went away) is then
  // noticed within about half a minute instead of the system's hours.
  error_code ignored;
  socket.set_option(asio::socket_base::keep_alive(true), ignored);
#ifdef __linux__
  int idle = 15, interval = 5, count = 3;
  setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
#endif
}

asio::awaitable<void> serve_event_stream(beast::tcp_stream& stream, unsigned version, StreamTicket ticket,
                                         const LanConfig& config) {
  http::response<http::empty_body> head{http::status::ok, version};
  head.set(http::field::content_type, "text/event-stream");
  head.set(http::field::cache_control, "no-cache");
  add_cors(head);
  // The body runs until the connection closes.
  head.keep_alive(false);
  http::response_serializer<http::empty_body> serializer{head};
  stream.expires_after(config.write_timeout);
  auto [ec, n] = co_await http::async_write_header(stream, serializer, use_tuple);
  if (ec) co_return;
  stream.expires_never();
  auto socket = std::make_shared<tcp::socket>(stream.release_socket());
  enable_tcp_keepalive(*socket);
  // A dropped reader is cut off even while a write to it is stuck.
  ticket.queue->on_abandon([weak = std::weak_ptr<tcp::socket>(socket)] {
    if (auto strong = weak.lock()) {
      auto executor = strong->get_executor();
      asio::post(executor, [weak] {
        if (auto s = weak.lock()) {
          error_code ignored;
          s->cancel(ignored);
        }
      });
    }
  });
  co_await run_event_stream(socket, ticket.queue, config);
  error_code ignored;
  socket->shutdown(tcp::socket::shutdown_both, ignored);
  socket->close(ignored);
  // `ticket` ends here, and with it the stream's guard.
}

asio::awaitable<JsonReply> run_body_route(RouteId route, Service service, std::string_view code,
                                          const json::value& body, std::string_view peer) {
  switch (route) {
    case RouteId::create_room: return handle_create_room(std::move(service), body, peer);
    case RouteId::join: return handle_join(std::move(service), code, body, peer);
    case RouteId::join_result: return handle_join_result(std::move(service), code, body);
    case RouteId::lobby: return handle_lobby(std::move(service), code, body);
    case RouteId::state: return handle_state(std::move(service), code, body);
    case RouteId::action: return handle_action(std::move(service), code, body);
    default: return handle_close(std::move(service), code, body);
  }
}

// After an early refusal the client may still be sending its body; closing at
// once would reset the connection and lose the answer. Read and drop what
// comes, for a bounded time and amount, then close.
asio::awaitable<void> drain_before_close(beast::tcp_stream& stream) {
  error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  std::array<char, 16384> scratch;
  std::size_t total = 0;
  stream.expires_after(std::chrono::seconds(2));
  while (total < 16 * 1024 * 1024) {
    auto [ec, n] = co_await stream.async_read_some(asio::buffer(scratch), use_tuple);
    if (ec) break;
    total += n;
  }
  stream.close();
}

// The refusal for a request that could not be read whole; nothing when the
// peer simply went away.
std::optional<Response> read_refusal(ReadResult result) {
  switch (result) {
    case ReadResult::too_large_headers:
      return text_response(11, http::status::request_header_fields_too_large, "Request headers too large");
    case ReadResult::too_large_body: return text_response(11, http::status::payload_too_large, "Request body too large");
    case ReadResult::malformed: return text_response(11, http::status::bad_request, "Malformed HTTP request");
    default: return std::nullopt;
  }
}

// Answers one refusal, then drains and closes: the request's rest is unread.
asio::awaitable<void> refuse_and_close(beast::tcp_stream& stream, Response refusal, const LanConfig& config) {
  refusal.keep_alive(false);
  stream.expires_after(config.write_timeout);
  auto [ec, n] = co_await http::async_write(stream, refusal, use_tuple);
  if (!ec) co_await drain_before_close(stream);
}

asio::awaitable<void> serve_requests(Service service, beast::tcp_stream& stream, const std::string& peer) {
  const LanConfig& config = service->config();
  beast::flat_buffer buffer = make_request_buffer(config);
  // Chunk extensions are never used; a long one is refused, not kept.
  auto check_chunk_extension = [&config](std::uint64_t, std::string_view extensions, error_code& ec) {
    if (extensions.size() > config.max_chunk_line_bytes) ec = http::error::bad_chunk_extension;
  };

  for (;;) {
    RequestParser parser;
    parser.header_limit(static_cast<std::uint32_t>(config.max_header_bytes));
    parser.body_limit(config.max_body_bytes);
    parser.on_chunk_header(check_chunk_extension);
    // Headers and body together must arrive within the read time-out, which
    // also ends idle persistent connections.
    stream.expires_after(config.read_timeout);
    auto head_result = co_await read_request(stream, buffer, parser, false, config);
    if (head_result != ReadResult::complete) {
      // The parser refuses a declared body over the limit as soon as the
      // headers are in.
      if (auto refusal = read_refusal(head_result)) co_await refuse_and_close(stream, std::move(*refusal), config);
      co_return;
    }

    auto& req = parser.get();
    const unsigned version = req.version();
    bool must_close = false;  // set when the request's body is left unread
    std::optional<Response> response;
    const auto method = std::string_view(req.method_string());
    const auto target = std::string_view(req.target());
    RouteMatch match = match_route(method, target);
    std::string code;
    if (match.route && !match.code.empty()) {
      code = percent_decode(match.code, false);
      if (!is_valid_utf8(code))
        response = text_response(version, http::status::bad_request, "Invalid room code in the path: not UTF-8 text");
    }

    if (response) {
      must_close = !parser.is_done();
    } else if (req.method() == http::verb::options) {
      response = preflight(version);
      must_close = !parser.is_done();
    } else if (match.takes_body()) {
      auto content_length = parser.content_length();
      if (!is_json_content_type(req[http::field::content_type])) {
        response = text_response(version, http::status::unsupported_media_type, CONTENT_TYPE_REFUSAL);
        must_close = !parser.is_done();
      } else if (content_length && *content_length > config.max_body_bytes) {
        response = text_response(version, http::status::payload_too_large, "Request body too large");
        must_close = true;
      } else {
        if (beast::iequals(req[http::field::expect], "100-continue")) {
          http::response<http::empty_body> go_on{http::status::continue_, version};
          co_await http::async_write(stream, go_on, use_tuple);
        }
        auto body_result = co_await read_request(stream, buffer, parser, true, config);
        if (body_result == ReadResult::closed) co_return;  // the client went away or was too slow
        if (body_result != ReadResult::complete) {
          co_await refuse_and_close(stream, std::move(*read_refusal(body_result)), config);
          co_return;
        }
        auto parsed = parse_json_body(req.body(), config.max_json_depth);
        if (auto* error = std::get_if<std::string>(&parsed)) {
          response = text_response(version, http::status::bad_request, *error);
        } else {
          // The body text is no longer needed once parsed.
          std::string().swap(req.body());
          auto reply = co_await run_body_route(*match.route, service, code, std::get<json::value>(parsed), peer);
          response = json_response(version, reply);
        }
      }
    } else {
      // Bodies of other requests are read and dropped, within the same limits.
      auto body_result = co_await read_request(stream, buffer, parser, true, config);
      if (body_result == ReadResult::closed) co_return;
      if (body_result != ReadResult::complete) {
        co_await refuse_and_close(stream, std::move(*read_refusal(body_result)), config);
        co_return;
      }
      if (!match.route) {
        response = empty_response(version, static_cast<http::status>(match.status));
      } else if (match.route == RouteId::events) {
        auto query = parse_events_query(match.query);
        if (auto* error = std::get_if<std::string>(&query)) {
          response = text_response(version, http::status::bad_request, *error);
        } else {
          const auto& q = std::get<EventsQuery>(query);
          auto outcome = co_await handle_events(service, code, q.token, q.role);
          if (auto* ticket = std::get_if<StreamTicket>(&outcome)) {
            co_await serve_event_stream(stream, version, std::move(*ticket), config);
            co_return;
          }
          response = json_response(version, std::get<JsonReply>(outcome));
        }
      } else if (match.route == RouteId::hello) {
        response = json_response(version, co_await handle_hello(service));
      } else if (match.route == RouteId::discovered) {
        response = json_response(version, co_await handle_discovered(service));
      } else {
        response = json_response(version, co_await handle_get_room(service, code));
      }
    }

    response->keep_alive(req.keep_alive() && !must_close);
    stream.expires_after(config.write_timeout);
    auto [write_ec, write_n] = co_await http::async_write(stream, *response, use_tuple);
    if (write_ec) co_return;
    if (must_close) {
      co_await drain_before_close(stream);
      co_return;
    }
    if (!response->keep_alive()) break;
  }
  error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

asio::awaitable<void> serve_connection(Service service, tcp::socket socket, ConnectionTable::Slot slot) {
  error_code ignored;
  // Events and replies are small writes that must not wait for an ACK.
  socket.set_option(tcp::no_delay(true), ignored);
  beast::tcp_stream stream(std::move(socket));
  try {
    co_await serve_requests(service, stream, slot.peer());
  } catch (const std::exception& error) {
    // Whatever one request throws ends its own connection, never the server.
    std::fprintf(stderr, "brennix LAN: a connection from %s ended by an error: %s\n", slot.peer().c_str(), error.what());
  }
}

}  // namespace

asio::awaitable<void> run_lan_http_server(std::shared_ptr<tcp::acceptor> listener, Service service) {
  asio::steady_timer pause(co_await asio::this_coro::executor);
  while (listener->is_open()) {
    tcp::socket socket(asio::make_strand(service->executor()));
    auto [ec] = co_await listener->async_accept(socket, use_tuple);
    if (ec) {
      if (!listener->is_open()) break;
      // Out of descriptors or a connection reset before it was taken: wait and
      // go on, so the server never ends while the PC thinks it runs.
      pause.expires_after(service->config().accept_retry);
      co_await pause.async_wait(use_tuple);
      continue;
    }
    error_code endpoint_ec;
    auto remote = socket.remote_endpoint(endpoint_ec);
    auto slot = endpoint_ec ? std::nullopt : service->connections().admit(remote.address().to_string());
    if (!slot) {
      // The table, or this address's share of it, is full.
      error_code ignored;
      socket.close(ignored);
      continue;
    }
    auto executor = socket.get_executor();
    spawn_task(executor, serve_connection(service, std::move(socket), std::move(*slot)), "a LAN connection");
  }
}

}  // namespace brennix::lan
