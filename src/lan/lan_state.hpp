#pragma once
// The service's memory: rooms with their clients and guests, the heard hosts,
// the one lock that guards them all, and the event fan-outs. Every function
// here that touches a table expects the caller to hold `LanState::lock`.
#include "async_mutex.hpp"
#include "connection_table.hpp"
#include "discovery_datagrams.hpp"
#include "event_queue.hpp"
#include "lan_config.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/json/value.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace brennix::lan {

inline constexpr std::string_view ROLE_HOST = "host";
inline constexpr std::string_view ROLE_GUEST = "guest";

struct RoomClient {
  std::string client_id;
  std::string role;  // "host" or "guest"
  std::string token;
  QueueSender sender;
};

struct GuestEntry {
  std::string client_id;    // "pending-{n}"
  std::string guest_token;
  // Set once the host accepts this guest; until then the guest hears only
  // its own join result and may not act.
  bool accepted = false;
  // Who asked, and when: unanswered attempts are bounded per address and
  // expire.
  std::string peer;
  std::chrono::steady_clock::time_point joined_at{};
};

// A host's answer kept for a guest without a stream: the answer's own
// members only. The room view is added when it is delivered, so a kept
// answer costs no copy of the room.
struct StoredJoinResult {
  boost::json::object result;
  std::chrono::steady_clock::time_point stored_at{};
};

// A running host-left watcher. Only the watcher whose generation is still
// recorded in its room may close that room.
struct HostLeftWatcher {
  std::uint64_t generation = 0;
  // None when the configuration's `host_left_wait` holds the grace.
  std::shared_ptr<boost::asio::steady_timer> timer;
};

struct Room {
  // Tells this room from a later one that reuses its code.
  std::uint64_t serial = 0;
  std::string code;
  std::string host_token;
  std::string host_name;
  std::string room_name;
  std::string phase = "lobby";
  std::optional<boost::json::value> options;
  std::string options_summary;
  boost::json::value seats = boost::json::array();
  std::map<std::string, RoomClient> clients;
  std::map<std::string, GuestEntry> guests;
  std::map<std::string, StoredJoinResult> join_results;
  // The address that created the room over HTTP; empty for this PC's own
  // program.
  std::string creator_peer;
  std::uint64_t next_client_seq = 1;
  std::optional<HostLeftWatcher> host_left_watcher;

  std::uint64_t take_seq() { return next_client_seq++; }
  bool has_host_client() const;
  // The client that holds `token`, if any.
  const RoomClient* client_with_token(std::string_view token) const;
};

struct LanState {
  AsyncMutex lock;
  std::unordered_map<std::string, Room> rooms_by_code;
  std::unordered_map<std::string, DiscoveredHost> hosts_by_address;
  std::uint64_t next_room_serial = 1;
  std::uint64_t next_watcher_generation = 1;
};

// One LAN server: its configuration, its state and the executor its tasks run
// on. Shared by the server task, the connection tasks, discovery and commands.
class LanService : public std::enable_shared_from_this<LanService> {
 public:
  LanService(LanConfig config, boost::asio::any_io_executor executor)
      : config_(std::move(config)), executor_(std::move(executor)) {}

  const LanConfig& config() const { return config_; }
  LanState& state() { return state_; }
  const boost::asio::any_io_executor& executor() const { return executor_; }
  std::vector<std::string> addresses() const { return config_.addresses ? config_.addresses() : std::vector<std::string>{}; }

  ConnectionTable& connections() { return connections_; }

 private:
  LanConfig config_;
  ConnectionTable connections_{config_.max_connections, config_.max_connections_per_peer};
  boost::asio::any_io_executor executor_;
  LanState state_;
};

struct CreatedRoom {
  std::string code;
  std::string host_token;
};

// Who asks for a room: an address on the network, or this PC's own program,
// whose rooms are never refused for lack of room.
struct RoomOrigin {
  std::string peer;
  bool own_program = false;
};

// Makes and stores a room from a request value (any JSON; members with other
// types than expected take their defaults). Fails when the room table or the
// asking address's share of it is full, or when no free code turned up within
// the bounded number of draws.
std::variant<CreatedRoom, std::string> create_room(LanState& state, const LanConfig& config,
                                                   const boost::json::value& request, const RoomOrigin& origin = {});

// Drops join attempts that were never answered and have no stream, and kept
// answers nobody collected, once they are `ttl` old.
void expire_join_answers(Room& room, std::chrono::steady_clock::time_point now, std::chrono::milliseconds ttl);
// Keeps an answer for the guest's next stream, replacing an earlier one;
// with `max_kept` answers waiting already, the oldest goes.
void keep_join_result(Room& room, const std::string& guest_token, StoredJoinResult answer, std::size_t max_kept);
// Unanswered join attempts of one address.
std::size_t pending_joins_of(const Room& room, std::string_view peer);

// The key under which a path's room code is stored: the code upper-cased.
std::string room_code_key(std::string_view path_code);
Room* find_room(LanState& state, std::string_view path_code);

// Trims the Unicode white-space characters at both ends of UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);

// Event fan-outs. Each queues the event without waiting; a client whose queue
// is already full is dropped from the room instead and its stream ends at
// once, so the client reconnects to a fresh start.
void send_to_clients(Room& room, const RoomEvent& event, const std::function<bool(const RoomClient&)>& addressed);
void send_to_clients(Room& room, std::string_view name, const boost::json::value& payload,
                     const std::function<bool(const RoomClient&)>& addressed);
void send_to_host(Room& room, std::string_view name, const boost::json::value& payload);
void send_to_host(Room& room, const RoomEvent& event);
// The host's streams and the streams of accepted guests.
void send_to_members(Room& room, std::string_view name, const boost::json::value& payload);
void send_to_members(Room& room, const RoomEvent& event);
// The event with its payload written once, keys in byte order.
RoomEvent json_event(std::string_view name, const boost::json::value& payload);
// Every stream of the room gets this as its last event and then ends; the
// room is then removed by the caller.
void send_final_to_all(Room& room, std::string_view name, const boost::json::value& payload);

}  // namespace brennix::lan
