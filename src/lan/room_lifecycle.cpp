#include "room_lifecycle.hpp"

#include "spawn_task.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/object.hpp>
#include <functional>

namespace brennix::lan {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

// Closes the room if its host is still away when watcher `generation`'s
// grace ends.
asio::awaitable<void> close_if_host_still_away(std::shared_ptr<LanService> service, std::string code,
                                               std::uint64_t room_serial, std::uint64_t generation) {
  auto lock = co_await service->state().lock.lock();
  auto& rooms = service->state().rooms_by_code;
  auto found = rooms.find(code);
  if (found == rooms.end()) co_return;
  Room& room = found->second;
  // A cancellation can lose the race with the timer; only the watcher the
  // room still names may act, and only on that very room.
  if (room.serial != room_serial || !room.host_left_watcher || room.host_left_watcher->generation != generation)
    co_return;
  room.host_left_watcher.reset();
  if (room.has_host_client()) co_return;
  send_final_to_all(room, "closed", json::object{{"reason", "Host left."}});
  rooms.erase(found);
}

asio::awaitable<void> wait_out_grace(std::shared_ptr<asio::steady_timer> timer, std::chrono::milliseconds grace,
                                     std::function<asio::awaitable<void>()> over) {
  boost::system::error_code ec;
  timer->expires_after(grace);
  co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return;  // cancelled: a host stream came back
  co_await over();
}

}  // namespace

ClientStreamGuard::~ClientStreamGuard() {
  if (!service_) return;
  auto executor = service_->executor();
  spawn_task(executor, on_client_stream_closed(std::move(service_), std::move(identity_)), "end of an event stream");
}

void cancel_host_left_watcher(Room& room) {
  if (!room.host_left_watcher) return;
  auto timer = std::move(room.host_left_watcher->timer);
  room.host_left_watcher.reset();
  // The timer belongs to the watcher's strand; cancel it there.
  if (timer) asio::post(timer->get_executor(), [timer] { timer->cancel(); });
}

void start_host_left_watcher(LanService& service, Room& room) {
  cancel_host_left_watcher(room);
  auto generation = service.state().next_watcher_generation++;
  std::function<asio::awaitable<void>()> over = [service = service.shared_from_this(), code = room.code,
                                                 serial = room.serial, generation] {
    return close_if_host_still_away(service, code, serial, generation);
  };
  if (const auto& wait = service.config().host_left_wait) {
    room.host_left_watcher = HostLeftWatcher{generation, nullptr};
    wait(std::move(over));
    return;
  }
  auto strand = asio::make_strand(service.executor());
  auto timer = std::make_shared<asio::steady_timer>(strand);
  room.host_left_watcher = HostLeftWatcher{generation, timer};
  spawn_task(strand, wait_out_grace(timer, service.config().host_left_grace, std::move(over)), "host-left watcher");
}

std::variant<CreatedRoom, std::string> register_new_room(LanService& service, const json::value& request,
                                                         const RoomOrigin& origin) {
  auto created = create_room(service.state(), service.config(), request, origin);
  if (const auto* room = std::get_if<CreatedRoom>(&created))
    start_host_left_watcher(service, service.state().rooms_by_code.at(room->code));
  return created;
}

asio::awaitable<void> on_client_stream_closed(std::shared_ptr<LanService> service, StreamIdentity identity) {
  auto lock = co_await service->state().lock.lock();
  auto& rooms = service->state().rooms_by_code;
  auto found = rooms.find(identity.code);
  if (found == rooms.end() || found->second.serial != identity.room_serial) co_return;
  Room& room = found->second;
  room.clients.erase(identity.client_key);
  if (identity.role == ROLE_HOST) {
    // A stream replaced by the host's newer one leaves the room hosted.
    if (!room.has_host_client()) start_host_left_watcher(*service, room);
    co_return;
  }
  // A refused guest is no longer the host's concern, and a guest that
  // reconnected is not gone.
  auto entry = room.guests.find(identity.token);
  if (entry == room.guests.end()) co_return;
  if (room.client_with_token(identity.token)) co_return;
  // A guest the host has not accepted yet stopped waiting: its join attempt
  // is over, so a late acceptance cannot seat it.
  if (!entry->second.accepted) room.guests.erase(entry);
  send_to_host(room, "guest-gone", json::object{{"clientId", identity.client_key}, {"token", identity.token}});
}

}  // namespace brennix::lan
