#pragma once
// What happens when an event stream ends, and the watcher that closes a room
// whose host has been gone for the grace period.
#include "lan_state.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <string>
#include <variant>

namespace brennix::lan {

// Which registered client a stream belongs to. The room serial keeps a late
// end-of-stream from touching a newer room that reuses the code.
struct StreamIdentity {
  std::string code;
  std::uint64_t room_serial = 0;
  std::string client_key;
  std::string role;
  std::string token;
};

// Lives exactly as long as one registered stream; its end starts
// on_client_stream_closed on the service's executor.
class ClientStreamGuard {
 public:
  ClientStreamGuard(std::shared_ptr<LanService> service, StreamIdentity identity)
      : service_(std::move(service)), identity_(std::move(identity)) {}
  ClientStreamGuard(ClientStreamGuard&& other) noexcept = default;
  ClientStreamGuard& operator=(ClientStreamGuard&&) = delete;
  ~ClientStreamGuard();

  const StreamIdentity& identity() const { return identity_; }

 private:
  std::shared_ptr<LanService> service_;
  StreamIdentity identity_;
};

boost::asio::awaitable<void> on_client_stream_closed(std::shared_ptr<LanService> service, StreamIdentity identity);

// All three expect the state lock held.
void cancel_host_left_watcher(Room& room);
void start_host_left_watcher(LanService& service, Room& room);
// `create_room`, with the new room's watcher already running: a room whose
// host stream never opens ends like one whose host left.
std::variant<CreatedRoom, std::string> register_new_room(LanService& service, const boost::json::value& request,
                                                         const RoomOrigin& origin);

}  // namespace brennix::lan
