#include "lan_host.hpp"

#include "addresses.hpp"
#include "async_runtime.hpp"
#include "discovery.hpp"
#include "firewall.hpp"
#include "http_server.hpp"
#include "local_probe.hpp"
#include "room_lifecycle.hpp"
#include "room_views.hpp"
#include "spawn_task.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace brennix::lan {

namespace asio = boost::asio;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using boost::system::error_code;

LanConfig product_config() {
  LanConfig config;
  config.addresses = lan_ipv4_addresses;
  return config;
}

LanHost& process_lan_host() {
  // Never destroyed: its tasks run until the process ends.
  static auto* host = new LanHost(product_config(), brennix::async_runtime().get_executor());
  return *host;
}

namespace {

// glibc raises its mmap threshold each time a large block is freed, after
// which large blocks come from the heaps and stay resident once freed: a
// burst of large request bodies, hostile or not, would then keep its memory
// for the life of the process. A fixed threshold (glibc's own first value)
// returns every large block to the system when it is freed.
//
// Fixing it also fixes the trim threshold, at 128 KiB unless set: every
// request that frees a few 50 KB blocks would then shrink a heap and make the
// kernel flush every core's address cache, and the next request fault the
// pages back in. Smaller blocks come from the heaps alone, so a few MiB of
// free heap top is all a heap keeps.
void return_large_blocks_when_freed() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

}  // namespace

LanHost::LanHost(LanConfig config, asio::any_io_executor executor)
    : config_(std::move(config)), executor_(std::move(executor)) {}

LanHost::~LanHost() { stop(); }

bool LanHost::probe() const {
  return probe_local_server(config_.http_port, config_.probe_connect_timeout, config_.probe_io_timeout);
}

std::shared_ptr<LanService> LanHost::service() const {
  std::lock_guard guard(mutex_);
  return service_;
}

std::optional<std::string> LanHost::last_error() const {
  std::lock_guard guard(mutex_);
  return last_error_;
}

void LanHost::start() {
  if (service()) return;
  if (probe()) return;  // another server of this game answers; use that one
  open_firewall_ports();

  auto service = std::make_shared<LanService>(config_, executor_);
  auto strand = asio::make_strand(executor_);
  auto listener = std::make_shared<tcp::acceptor>(strand);
  error_code ec;
  auto address = asio::ip::make_address(config_.bind_address, ec);
  tcp::endpoint endpoint(address, config_.http_port);
  if (!ec) listener->open(endpoint.protocol(), ec);
  if (!ec) listener->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) listener->bind(endpoint, ec);
  if (!ec) listener->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::lock_guard guard(mutex_);
    last_error_ = "LAN HTTP bind failed on " + std::to_string(config_.http_port) + ": " + ec.message();
    return;
  }
  {
    std::lock_guard guard(mutex_);
    if (service_) {
      listener->close(ec);
      return;
    }
    service_ = service;
    listener_ = listener;
    last_error_.reset();
    return_large_blocks_when_freed();
    discovery_ = open_discovery_socket(config_, executor_);
  }
  if (discovery_) spawn_task(discovery_->get_executor(), run_discovery_beacon(discovery_, service), "discovery beacon");
  spawn_task(strand, run_lan_http_server(listener, service), "LAN HTTP server");
}

void LanHost::stop() {
  std::lock_guard guard(mutex_);
  if (listener_) asio::post(listener_->get_executor(), [l = listener_] {
      error_code ignored;
      l->close(ignored);
    });
  if (discovery_) asio::post(discovery_->get_executor(), [d = discovery_] {
      error_code ignored;
      d->close(ignored);
    });
  listener_.reset();
  discovery_.reset();
}

json::object LanHost::status() {
  auto error = last_error();
  auto running = service();
  const bool ok = running ? true : probe();
  return json::object{{"addresses", json_texts(config_.addresses ? config_.addresses() : std::vector<std::string>{})},
                      {"embedded", running != nullptr},
                      {"error", error ? json::value(*error) : json::value(nullptr)},
                      {"ok", ok},
                      {"port", config_.http_port}};
}

asio::awaitable<json::object> LanHost::create_room(std::string host_name, std::string room_name, json::value seats,
                                                   std::optional<std::string> options_summary) {
  auto running = service();
  if (!running) {
    if (probe()) co_return json::object{{"error", "USE_HTTP"}, {"fallback", true}, {"ok", false}};
    auto error = last_error();
    co_return json::object{
        {"error", error ? *error
                        : "LAN server is not running on this PC (port " + std::to_string(config_.http_port) + ")."},
        {"ok", false}};
  }
  auto lock = co_await running->state().lock.lock();
  json::object request{{"hostName", host_name},
                       {"roomName", room_name},
                       {"seats", std::move(seats)},
                       {"optionsSummary", options_summary.value_or("")}};
  // This PC's own program: never refused for lack of room.
  auto created = register_new_room(*running, request, RoomOrigin{{}, true});
  if (auto* error = std::get_if<std::string>(&created)) co_return json::object{{"error", *error}, {"ok", false}};
  const auto& room = std::get<CreatedRoom>(created);
  co_return json::object{{"addresses", json_texts(running->addresses())},
                         {"code", room.code},
                         {"hostToken", room.host_token},
                         {"ok", true},
                         {"port", running->config().http_port}};
}

}  // namespace brennix::lan
