#pragma once
// The route handlers: each takes the state lock for its whole work, queues the
// events it causes, and answers one JSON reply. They know nothing of HTTP
// framing; the server hands them decoded codes, queries and bodies.
#include "lan_state.hpp"
#include "room_lifecycle.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace brennix::lan {

struct JsonReply {
  unsigned status = 200;
  boost::json::value body;
};

// An admitted events request: the new stream's queue (already holding its
// first events) and, for a registered client, the guard whose end runs the
// end-of-stream course.
struct StreamTicket {
  std::shared_ptr<EventQueue> queue;
  std::optional<ClientStreamGuard> guard;
};

using Service = std::shared_ptr<LanService>;

boost::asio::awaitable<JsonReply> handle_hello(Service service);
boost::asio::awaitable<JsonReply> handle_discovered(Service service);
// `peer` is the asking address: rooms and unanswered joins are bounded per
// address (empty: not counted per address).
boost::asio::awaitable<JsonReply> handle_create_room(Service service, const boost::json::value& body,
                                                     std::string_view peer = {});
boost::asio::awaitable<JsonReply> handle_get_room(Service service, std::string_view code);
boost::asio::awaitable<std::variant<JsonReply, StreamTicket>> handle_events(Service service, std::string_view code,
                                                                            std::string_view token,
                                                                            std::string_view role);
boost::asio::awaitable<JsonReply> handle_join(Service service, std::string_view code, const boost::json::value& body,
                                              std::string_view peer = {});
boost::asio::awaitable<JsonReply> handle_join_result(Service service, std::string_view code,
                                                     const boost::json::value& body);
boost::asio::awaitable<JsonReply> handle_lobby(Service service, std::string_view code, const boost::json::value& body);
boost::asio::awaitable<JsonReply> handle_state(Service service, std::string_view code, const boost::json::value& body);
boost::asio::awaitable<JsonReply> handle_action(Service service, std::string_view code, const boost::json::value& body);
boost::asio::awaitable<JsonReply> handle_close(Service service, std::string_view code, const boost::json::value& body);

// Drops heard hosts whose last datagram is `ttl` or more (in whole seconds) old.
void prune_discovered_hosts(LanState& state, std::chrono::steady_clock::time_point now, std::chrono::milliseconds ttl);

}  // namespace brennix::lan
