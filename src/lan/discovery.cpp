/*
 * Announces this server on the LAN, answers searches from others and records the hosts it hears.
 * The beacon task starts the responder, and both work on one bound socket. They read the rooms
 * under the service's state lock, which is released before anything is sent. The responder takes
 * each datagram as a probe, answered to its sender, or as a beacon, stored under the sender's
 * address. discover_hosts stands apart: it opens its own socket, sends probes and gathers the
 * answers until its window closes, without touching the service.
 */
#include "discovery.hpp"

#include "probe_limiter.hpp"
#include "spawn_task.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/multicast.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace brennix::lan {

namespace asio = boost::asio;
namespace json = boost::json;
using udp = asio::ip::udp;
using boost::system::error_code;
using namespace asio::experimental::awaitable_operators;

namespace {

// Errors come back as values instead of exceptions, so one failed send or receive does not unwind
// the loop it happens in.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// Takes literal IP addresses only; no name is looked up, and an entry that does not parse is left
// out while the others still serve.
std::vector<udp::endpoint> resolve_targets(const std::vector<UdpTarget>& targets) {
  std::vector<udp::endpoint> endpoints;
  for (const auto& target : targets) {
    error_code ec;
    auto address = asio::ip::make_address(target.address, ec);
    if (!ec) endpoints.emplace_back(address, target.port);
  }
  return endpoints;
}

// The beacon text for the current rooms; nothing when this PC has neither a
// LAN address nor a room. Expects the state lock held.
std::optional<std::string> current_beacon(LanService& service, bool need_room) {
  const auto& rooms = service.state().rooms_by_code;
  const auto& config = service.config();
  if (rooms.empty()) {
    // A beacon may announce a server without rooms, with an empty code that the parser turns into
    // an empty room list. A probe (need_room) gets no answer in that case, so a search turns up
    // only servers with a room.
    if (need_room || service.addresses().empty()) return std::nullopt;
    return format_beacon(config.http_port, "", "Brennix", 0, config.max_heard_name_chars);
  }
  // Only the first room's code travels; the others show just in the count.
  const Room& first = rooms.begin()->second;
  return format_beacon(config.http_port, first.code, first.host_name, rooms.size(), config.max_heard_name_chars);
}

// Expects the state lock held. A known address is refreshed even when the table is full; only a
// new one makes room first. With a limit of 2 and live hosts heard at 10 s and 12 s, a new one at
// 13 s replaces the one from 10 s.
void remember_host(LanService& service, DiscoveredHost host) {
  auto& hosts = service.state().hosts_by_address;
  const auto& config = service.config();
  if (!hosts.contains(host.address) && hosts.size() >= config.max_heard_hosts) {
    // Full: hosts that fell silent go first. A table still full of live
    // senders gives up the one heard least recently, so senders that keep
    // refreshing cannot keep a newly heard host out.
    auto now = host.last_seen;
    std::erase_if(hosts, [&](const auto& e) { return now - e.second.last_seen >= config.discovered_ttl; });
    if (hosts.size() >= config.max_heard_hosts) {
      hosts.erase(std::min_element(hosts.begin(), hosts.end(), [](const auto& a, const auto& b) {
        return a.second.last_seen < b.second.last_seen;
      }));
    }
  }
  // The key is copied out first because the host itself is moved from in the same call.
  auto address = host.address;
  hosts.insert_or_assign(std::move(address), std::move(host));
}

}  // namespace

std::shared_ptr<udp::socket> open_discovery_socket(const LanConfig& config, const asio::any_io_executor& executor) {
  // The beacon and the responder use this socket at the same time and an Asio socket is not
  // thread-safe, so its executor is a strand on which their handlers can be serialized.
  auto socket = std::make_shared<udp::socket>(asio::make_strand(executor));
  error_code ec;
  socket->open(udp::v4(), ec);
  if (!ec) socket->bind(udp::endpoint(asio::ip::address_v4::any(), config.discovery_port), ec);
  if (ec) return nullptr;
  // Failing to get broadcast or the group costs only that way of being reached; the bound socket
  // still hears datagrams sent straight to it.
  error_code ignored;
  socket->set_option(asio::socket_base::broadcast(true), ignored);
  if (config.join_discovery_group)
    socket->set_option(asio::ip::multicast::join_group(asio::ip::make_address_v4(DISCOVERY_GROUP),
                                                       asio::ip::address_v4::any()),
                       ignored);
  return socket;
}

asio::awaitable<void> run_discovery_beacon(std::shared_ptr<udp::socket> socket, std::shared_ptr<LanService> service) {
  spawn_task(socket->get_executor(), run_discovery_responder(socket, service), "discovery responder");
  const auto targets = resolve_targets(service->config().beacon_targets);
  asio::steady_timer timer(socket->get_executor());
  // Rounds are timed from the previous due time, not from the end of the sends, so they do not
  // drift: with a 2 s interval, a round that took 0.3 s is followed by a 1.7 s wait.
  auto next = std::chrono::steady_clock::now();
  while (socket->is_open()) {
    std::optional<std::string> beacon;
    {
      // The text is built as an own string inside this scope, so the sends below never hold up the
      // routes waiting for the lock.
      auto lock = co_await service->state().lock.lock();
      beacon = current_beacon(*service, false);
    }
    if (beacon) {
      for (const auto& target : targets) co_await socket->async_send_to(asio::buffer(*beacon), target, use_tuple);
    }
    next += service->config().beacon_interval;
    timer.expires_at(next);
    co_await timer.async_wait(use_tuple);
  }
}

namespace {

// Answers a probe or records a beacon; anything else is ignored.
asio::awaitable<void> handle_datagram(udp::socket& socket, LanService& service, ProbeLimiter& limiter,
                                      std::string_view bytes, const udp::endpoint& sender) {
  std::string text = decode_utf8_lossy(bytes);
  if (is_discovery_probe(text)) {
    std::optional<std::string> answer;
    {
      auto lock = co_await service.state().lock.lock();
      answer = current_beacon(service, true);
    }
    // The limiter is asked only when there is an answer to send.
    if (answer && limiter.may_answer(sender.address().to_string(), std::chrono::steady_clock::now()))
      co_await socket.async_send_to(asio::buffer(*answer), sender, use_tuple);
    co_return;
  }
  // The address is the datagram's source, not something the text claims, so two servers behind one
  // address share an entry and the later one wins. Parsing comes before the lock, so unrelated
  // datagrams never take it.
  auto host = parse_discovery_datagram(text, sender.address().to_string(), service.config().clock(),
                                       service.config().max_heard_name_chars);
  if (!host) co_return;
  auto lock = co_await service.state().lock.lock();
  remember_host(service, std::move(*host));
}

}  // namespace

asio::awaitable<void> run_discovery_responder(std::shared_ptr<udp::socket> socket,
                                              std::shared_ptr<LanService> service) {
  // handle_datagram gets a view into this buffer, which holds because it is awaited to its end
  // before the next receive writes here.
  std::array<char, DISCOVERY_BUFFER_BYTES> buffer;
  asio::steady_timer pause(socket->get_executor());
  const auto& config = service->config();
  ProbeLimiter limiter(config.probe_answers_per_peer, config.beacon_interval, config.probe_answers_per_second);
  while (socket->is_open()) {
    udp::endpoint sender;
    auto [ec, n] = co_await socket->async_receive_from(asio::buffer(buffer), sender, use_tuple);
    if (ec) {
      // Receive errors are ignored, but a lasting one must not spin.
      pause.expires_after(std::chrono::milliseconds(50));
      co_await pause.async_wait(use_tuple);
      continue;  // the loop ends once the socket is closed
    }
    try {
      co_await handle_datagram(*socket, *service, limiter, std::string_view(buffer.data(), n), sender);
    } catch (const std::exception& error) {
      // One datagram's failure must not end discovery for the process.
      std::fprintf(stderr, "brennix LAN: a datagram from %s was dropped: %s\n", sender.address().to_string().c_str(),
                   error.what());
    }
  }
}

DiscoverOptions product_discover_options() { return DiscoverOptions{}; }

asio::awaitable<json::object> discover_hosts(DiscoverOptions options) {
  auto executor = co_await asio::this_coro::executor;
  udp::socket socket(executor);
  error_code ec;
  socket.open(udp::v4(), ec);
  // Port 0 lets the system pick a free port, so a search also works while a server on this PC
  // holds the discovery port. Answers come back to the port the probe left from.
  if (!ec) socket.bind(udp::endpoint(asio::ip::address_v4::any(), 0), ec);
  if (ec) co_return json::object{{"ok", false}, {"error", "Could not open UDP for discovery."}, {"hosts", json::array()}};
  error_code ignored;
  socket.set_option(asio::socket_base::broadcast(true), ignored);
  for (const auto& target : resolve_targets(options.probe_targets))
    co_await socket.async_send_to(asio::buffer(DISCOVERY_PROBE.data(), DISCOVERY_PROBE.size()), target, use_tuple);

  // Taken after the probes are out, so slow sends do not shorten the listening time.
  const auto deadline = std::chrono::steady_clock::now() + options.window;
  std::array<char, DISCOVERY_BUFFER_BYTES> buffer;
  std::map<std::string, DiscoveredHost> replies;
  asio::steady_timer timer(executor);
  while (std::chrono::steady_clock::now() < deadline) {
    udp::endpoint sender;
    timer.expires_at(deadline);
    // Whichever finishes first cancels the other, and both have ended before the result is read,
    // so the buffer and sender are no longer in use. A failed receive also counts as finishing.
    auto result = co_await (socket.async_receive_from(asio::buffer(buffer), sender, use_tuple) || timer.async_wait(use_tuple));
    if (result.index() != 0) break;  // the window has passed
    auto [receive_ec, n] = std::get<0>(result);
    if (receive_ec) continue;
    auto host = parse_discovery_datagram(decode_utf8_lossy(std::string_view(buffer.data(), n)),
                                         sender.address().to_string(), std::chrono::steady_clock::now(),
                                         options.max_name_chars);
    if (!host) continue;
    // A full list still takes a newer answer from a host it already has. Keying by address also
    // lists a host once when it answers both the broadcast and the group probe.
    if (!replies.contains(host->address) && replies.size() >= options.max_hosts) continue;
    auto address = host->address;
    replies.insert_or_assign(std::move(address), std::move(*host));
  }
  json::array hosts;
  for (const auto& [address, host] : replies) hosts.push_back(discovered_host_json(host));
  co_return json::object{{"ok", true}, {"hosts", std::move(hosts)}};
}

}  // namespace brennix::lan
