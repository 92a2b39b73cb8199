#pragma once
// One process's LAN server slot: the start-up with its self-check, the slot
// for the running service and the text of the last failed start, and the
// bodies of `lan_status` and `lan_create_room` that read them.
#include "lan_state.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/json/object.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace brennix::lan {

class LanHost {
 public:
  LanHost(LanConfig config, boost::asio::any_io_executor executor);
  LanHost(const LanHost&) = delete;
  LanHost& operator=(const LanHost&) = delete;
  ~LanHost();

  // Self-check, firewall, bind, then the discovery and server tasks. Never
  // fails: a failed bind is kept as the last error.
  void start();

  boost::json::object status();
  boost::asio::awaitable<boost::json::object> create_room(std::string host_name, std::string room_name,
                                                          boost::json::value seats,
                                                          std::optional<std::string> options_summary);

  // The service this process runs; empty when another server answered or the
  // bind failed.
  std::shared_ptr<LanService> service() const;
  std::optional<std::string> last_error() const;
  const LanConfig& config() const { return config_; }

  // Closes the listener and the discovery socket. The product never stops;
  // tests do, so that nothing outlives them but finishing connections.
  void stop();

 private:
  bool probe() const;

  LanConfig config_;
  boost::asio::any_io_executor executor_;
  mutable std::mutex mutex_;
  std::shared_ptr<LanService> service_;
  std::optional<std::string> last_error_;
  std::shared_ptr<boost::asio::ip::tcp::acceptor> listener_;
  std::shared_ptr<boost::asio::ip::udp::socket> discovery_;
};

// The product's slot, with the product's configuration, on the async runtime.
LanHost& process_lan_host();

}  // namespace brennix::lan
