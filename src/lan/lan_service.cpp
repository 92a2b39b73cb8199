/*
 * Forwards the shell's LAN calls to one process-wide host slot, so start-up, status and room
 * creation all see the same running service and last error. Discovery alone does not go through
 * that slot here.
 */
#include "lan_service.hpp"

#include "async_runtime.hpp"
#include "discovery.hpp"
#include "lan_host.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace brennix::lan {

namespace asio = boost::asio;

void start_lan() { process_lan_host().start(); }

boost::json::value lan_status() { return process_lan_host().status(); }

asio::awaitable<boost::json::value> lan_discover() {
  // On a strand of its own, so the receive and its deadline never race.
  auto strand = asio::make_strand(brennix::async_runtime().get_executor());
  // The caller's coroutine is suspended while the discovery runs on the strand; an exception
  // thrown there is rethrown from this co_await.
  co_return co_await asio::co_spawn(strand, discover_hosts(product_discover_options()), asio::use_awaitable);
}

asio::awaitable<boost::json::value> lan_create_room(std::string host_name, std::string room_name,
                                                    boost::json::value seats,
                                                    std::optional<std::string> options_summary) {
  co_return co_await process_lan_host().create_room(std::move(host_name), std::move(room_name), std::move(seats),
                                                    std::move(options_summary));
}

}  // namespace brennix::lan
