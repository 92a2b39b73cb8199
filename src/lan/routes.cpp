/*
 * Turns LAN requests into changes of the shared room state, JSON replies and events between a
 * room's host and its guests. A handler holds the state lock from taking it until its coroutine
 * ends, so the lookup, token check, edits and queued events of one request form a single step. A
 * guest passes through handle_join, which leaves a pending entry and tells the host, then
 * handle_join_result, which accepts or refuses it; handle_events opens the stream and delivers an
 * answer that came earlier. Afterwards handle_action carries guest actions to the host, while
 * handle_lobby and handle_state spread the host's news.
 */
#include "routes.hpp"

#include "random_ids.hpp"
#include "request_bounds.hpp"
#include "room_views.hpp"
#include "sorted_json.hpp"

#include <boost/json/object.hpp>
#include <vector>

namespace brennix::lan {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

constexpr std::string_view NO_ROOM = "No room with that code.";
constexpr std::string_view GUEST_NOT_WAITING = "That guest is no longer waiting.";

// `ok` is written last, so it replaces a member of that name in `extra`.
JsonReply ok(json::object extra = {}) {
  extra["ok"] = true;
  return JsonReply{200, std::move(extra)};
}

JsonReply refusal(unsigned status, std::string_view error) {
  return JsonReply{status, json::object{{"ok", false}, {"error", error}}};
}

// The result points into `body` and is valid only as long as that value lives. Null stands both
// for a missing member and for a body that is not an object; a member that is JSON null gives a
// non-null pointer.
const json::value* member(const json::value& body, std::string_view key) {
  const auto* object = body.if_object();
  return object ? object->if_contains(key) : nullptr;
}

// A text member, or the empty text when it is missing or not text.
std::string text_or_empty(const json::value& body, std::string_view key) {
  const auto* value = member(body, key);
  return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

// Unlike text_or_empty, this keeps a missing text apart from an empty one, so handle_lobby can
// leave a field alone in the first case and clear it in the second.
std::optional<std::string> text_if_text(const json::value& body, std::string_view key) {
  const auto* value = member(body, key);
  if (value && value->is_string()) return std::string(value->get_string());
  return std::nullopt;
}

json::value value_or_null(const json::value& body, std::string_view key) {
  const auto* value = member(body, key);
  return value ? *value : json::value(nullptr);
}

// A missing or non-text hostToken is compared as the empty text, which differs in length from a
// generated token and so fails.
bool is_host(const Room& room, const json::value& body) {
  return tokens_equal(text_or_empty(body, "hostToken"), room.host_token);
}

// 413 for a body that carries more than the route keeps or relays.
std::optional<JsonReply> oversized(const LanService& service, RouteId route, const json::value& body) {
  auto error = body_out_of_bounds(route, body, service.config());
  if (!error) return std::nullopt;
  return refusal(413, *error);
}

// A stored answer as delivered: its members and the room as it is now.
json::object join_result_payload(const Room& room, const StoredJoinResult& stored) {
  // Works on a copy, so the stored answer stays without a room. The room is added at delivery,
  // which lets a guest that connects late see the current seats rather than those at the time of
  // the answer.
  json::object payload = stored.result;
  payload["room"] = room_public_json(room);
  return payload;
}

void sweep_join_answers(LanService& service, Room& room) {
  expire_join_answers(room, service.config().clock(), service.config().join_answer_ttl);
}

json::object room_answer(LanService& service, json::object answer) {
  answer["addresses"] = json_texts(service.addresses());
  answer["port"] = service.config().http_port;
  return answer;
}

}  // namespace

// An entry goes once its age reaches `ttl`: with 5000 ms, a host last seen 5000 ms ago is dropped
// and one seen 4999 ms ago stays. The caller holds the state lock.
void prune_discovered_hosts(LanState& state, std::chrono::steady_clock::time_point now,
                            std::chrono::milliseconds ttl) {
  std::erase_if(state.hosts_by_address, [&](const auto& entry) { return now - entry.second.last_seen >= ttl; });
}

asio::awaitable<JsonReply> handle_hello(Service service) {
  auto lock = co_await service->state().lock.lock();
  co_return JsonReply{200, hello_payload(service->state(), service->config().http_port, service->addresses())};
}

asio::awaitable<JsonReply> handle_discovered(Service service) {
  auto lock = co_await service->state().lock.lock();
  auto& state = service->state();
  // Pruning comes before the listing, so hosts that have gone silent for the whole ttl do not
  // appear in the answer.
  prune_discovered_hosts(state, service->config().clock(), service->config().discovered_ttl);
  json::array hosts;
  for (const auto& [address, host] : state.hosts_by_address) hosts.push_back(discovered_host_json(host));
  co_return ok({{"hosts", std::move(hosts)},
                {"self", hello_payload(state, service->config().http_port, service->addresses())}});
}

// `body` and `peer` are references held across a suspension at the lock, so the caller must keep
// what they refer to alive until the awaitable has finished. The same goes for the other handlers
// with such parameters.
asio::awaitable<JsonReply> handle_create_room(Service service, const json::value& body, std::string_view peer) {
  if (auto refused = oversized(*service, RouteId::create_room, body)) co_return *refused;
  auto lock = co_await service->state().lock.lock();
  // The room's host-left watcher is already running when this returns, so the host has to open its
  // event stream within the grace period or the room is closed.
  auto created = register_new_room(*service, body, RoomOrigin{std::string(peer)});
  if (auto* error = std::get_if<std::string>(&created)) co_return refusal(503, *error);
  const auto& room = std::get<CreatedRoom>(created);
  co_return ok(room_answer(*service, {{"code", room.code}, {"hostToken", room.host_token}}));
}

asio::awaitable<JsonReply> handle_get_room(Service service, std::string_view code) {
  auto lock = co_await service->state().lock.lock();
  // The pointer leads into the shared state and may be used only while `lock` is held.
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  co_return ok(room_answer(*service, {{"room", room_public_json(*room)}}));
}

asio::awaitable<std::variant<JsonReply, StreamTicket>> handle_events(Service service, std::string_view code,
                                                                     std::string_view token, std::string_view role_text) {
  // Any role text other than the host's makes the stream a guest's, so an unknown or empty role
  // never reaches the host branch.
  const std::string role(role_text == ROLE_HOST ? ROLE_HOST : ROLE_GUEST);
  const auto& config = service->config();
  auto queue = std::make_shared<EventQueue>(config.event_capacity, config.max_queued_event_bytes);
  auto lock = co_await service->state().lock.lock();
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  // Runs before the guest and answer lookups below, so these see the lists as they are after
  // expiry.
  sweep_join_answers(*service, *room);

  if (role == ROLE_GUEST) {
    // Only a token the room handed out by a join is a guest; the host's token
    // never is, whatever streams hold it.
    bool listed = room->guests.contains(std::string(token)) && !tokens_equal(token, room->host_token);
    if (!listed) {
      // A guest refused before its first stream still learns the answer:
      // hello, the stored refusal, then the end of the stream.
      auto stored = room->join_results.find(std::string(token));
      if (stored == room->join_results.end()) co_return refusal(403, "Join first.");
      auto key = "c" + std::to_string(room->take_seq());
      queue->push(json_event("hello", json::object{{"clientId", key}, {"room", room_public_json(*room)}}));
      queue->push_last(json_event("join-result", join_result_payload(*room, stored->second)));
      room->join_results.erase(stored);
      // No client was registered for this stream, so the ticket has no guard and the stream's end
      // triggers no cleanup in the room.
      co_return StreamTicket{queue, std::nullopt};
    }
    // This guest's older streams end; the new one takes over their token.
    std::erase_if(room->clients, [&](const auto& entry) { return tokens_equal(entry.second.token, token); });
  } else {
    if (!tokens_equal(token, room->host_token)) co_return refusal(403, "Host token mismatch.");
    // The cancel and the registration of the new host stream below happen under one lock. When the
    // replaced stream's cleanup runs later, it finds a host client present and starts no new
    // watcher.
    cancel_host_left_watcher(*room);
    // One host stream per room: a newer one replaces the older, so streams
    // cannot pile up on one room.
    std::erase_if(room->clients, [](const auto& entry) { return entry.second.role == ROLE_HOST; });
  }

  // Each stream gets a new key, even for the same token. Cleanup of a replaced stream erases by
  // its own key, say c7, and so cannot remove its successor c8.
  auto key = "c" + std::to_string(room->take_seq());
  room->clients.emplace(key, RoomClient{key, role, std::string(token), QueueSender(queue)});
  // The client is already registered, but the lock keeps other handlers from queuing an event for
  // it yet, so hello is the first event on the stream.
  queue->push(json_event("hello", json::object{{"clientId", key}, {"room", room_public_json(*room)}}));
  // An answer given while the guest had no stream is delivered once, after hello, and then
  // removed, so a reconnect does not repeat it.
  if (auto stored = room->join_results.find(std::string(token)); stored != room->join_results.end()) {
    queue->push(json_event("join-result", join_result_payload(*room, stored->second)));
    room->join_results.erase(stored);
  }
  // The guard's destructor starts on_client_stream_closed, so its lifetime must match the
  // stream's. The serial lets that cleanup recognise a newer room under the same code and leave it
  // alone.
  StreamIdentity identity{room->code, room->serial, key, role, std::string(token)};
  co_return StreamTicket{queue, ClientStreamGuard(service, std::move(identity))};
}

asio::awaitable<JsonReply> handle_join(Service service, std::string_view code, const json::value& body,
                                       std::string_view peer) {
  if (auto refused = oversized(*service, RouteId::join, body)) co_return *refused;
  auto lock = co_await service->state().lock.lock();
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  const auto& config = service->config();
  sweep_join_answers(*service, *room);
  // Guests already accepted count towards the room limit along with those waiting, while the
  // second limit concerns one peer's waiting joins. An empty peer text skips the second limit,
  // since joins without an address cannot be told apart by sender.
  if (room->guests.size() >= config.max_guests_per_room ||
      (!peer.empty() && pending_joins_of(*room, peer) >= config.max_pending_joins_per_peer))
    co_return refusal(403, "This room has too many join requests.");
  auto guest_token = random_token();
  auto client_id = "pending-" + std::to_string(room->take_seq());
  // The entry starts as not accepted. Until handle_join_result changes that, handle_action refuses
  // this token, and the end of its last stream removes the entry.
  room->guests.emplace(guest_token, GuestEntry{client_id, guest_token, false, std::string(peer), config.clock()});
  // The host gets the token because it names the guest in its later answer. Names and password
  // travel only in this event; the guest entry does not hold them.
  send_to_host(*room, "join-request",
               json::object{{"clientId", client_id},
                            {"guestToken", guest_token},
                            {"name", text_or_empty(body, "name")},
                            {"password", text_or_empty(body, "password")},
                            {"firstName", text_or_empty(body, "firstName")},
                            {"lastName", text_or_empty(body, "lastName")}});
  // Success here means only that the request was passed on. The host's decision reaches the guest
  // as a join-result event on its stream.
  co_return ok({{"pending", true}, {"guestToken", guest_token}, {"clientId", client_id}});
}

asio::awaitable<JsonReply> handle_join_result(Service service, std::string_view code, const json::value& body) {
  if (auto refused = oversized(*service, RouteId::join_result, body)) co_return *refused;
  auto lock = co_await service->state().lock.lock();
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  if (!is_host(*room, body)) co_return refusal(403, "Not the host.");

  const std::string guest_token = text_or_empty(body, "guestToken");
  const auto* ok_member = member(body, "ok");
  // Only the boolean true accepts. A missing `ok`, the text "true" or the number 1 all count as a
  // refusal.
  const bool accepted = ok_member && ok_member->is_bool() && ok_member->get_bool();
  auto entry = guest_token.empty() ? room->guests.end() : room->guests.find(guest_token);
  const bool known_guest = entry != room->guests.end();
  // Only a guest still waiting, or one accepted before, can take a seat: one
  // whose stream ended before the answer, or whose attempt expired, is gone.
  if (accepted && !known_guest) co_return refusal(409, GUEST_NOT_WAITING);
  // The seats are replaced before the event is built, so the room inside the join-result already
  // shows them. This applies to refusals too, and to a refusal that names no known guest.
  if (const auto* seats = member(body, "seats")) room->seats = *seats;
  // After the erase, `entry` is no longer valid; the steps below rely on `known_guest` and the
  // copied token instead.
  if (known_guest) {
    if (accepted)
      entry->second.accepted = true;
    else
      room->guests.erase(entry);  // the slot is free for a new join at once
  }

  // Members the host left out are stored as null, so the guest finds the same keys in an
  // acceptance and a refusal.
  StoredJoinResult answer{json::object{{"clientId", value_or_null(body, "clientId")},
                                       {"guestToken", guest_token},
                                       {"ok", accepted},
                                       {"error", value_or_null(body, "error")},
                                       {"user", value_or_null(body, "user")},
                                       {"seatId", value_or_null(body, "seatId")}},
                          service->config().clock()};
  // The event has to be built before `answer` is moved into the room's store below.
  const auto event = json_event("join-result", join_result_payload(*room, answer));
  // Kept only for a guest that joined through this room: nobody else could
  // ever open a stream to collect it.
  if (known_guest && !room->client_with_token(guest_token)) {
    // Expired answers go first, so they do not take up places under the limit handed to
    // keep_join_result.
    sweep_join_answers(*service, *room);
    keep_join_result(*room, guest_token, std::move(answer), service->config().max_guests_per_room);
  }

  // Two empty texts compare as equal, so without this check an answer that names no guest could
  // match a client whose token is empty.
  const bool has_token = !guest_token.empty();
  send_to_clients(*room, event, [&](const RoomClient& client) {
    return client.role == ROLE_HOST || (has_token && tokens_equal(client.token, guest_token));
  });
  if (known_guest && !accepted) {
    // The refused guest has heard its answer; its streams end after it.
    std::erase_if(room->clients, [&](const auto& c) {
      return c.second.role == ROLE_GUEST && tokens_equal(c.second.token, guest_token);
    });
  }
  co_return ok();
}

// Applies a partial update: a member missing from the body leaves the room's value as it is, and
// the event then carries the complete room.
asio::awaitable<JsonReply> handle_lobby(Service service, std::string_view code, const json::value& body) {
  if (auto refused = oversized(*service, RouteId::lobby, body)) co_return *refused;
  auto lock = co_await service->state().lock.lock();
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  if (!is_host(*room, body)) co_return refusal(403, "Not the host.");
  if (const auto* seats = member(body, "seats")) room->seats = *seats;
  if (const auto* options = member(body, "options")) room->options = *options;
  if (auto summary = text_if_text(body, "optionsSummary")) room->options_summary = std::move(*summary);
  if (auto host_name = text_if_text(body, "hostName")) room->host_name = std::move(*host_name);
  // Here a roomName that is present but not text clears the name, whereas the other text fields
  // ignore such a value. Surrounding space is dropped, so "  Den " becomes "Den".
  if (const auto* room_name = member(body, "roomName"))
    room->room_name = room_name->is_string() ? std::string(trim_unicode_space(room_name->get_string())) : std::string();
  if (auto phase = text_if_text(body, "phase")) room->phase = std::move(*phase);
  // Sent after all the assignments, so members receive one view with every change of this request
  // in it.
  send_to_members(*room, "lobby", room_public_json(*room));
  co_return ok();
}

asio::awaitable<JsonReply> handle_state(Service service, std::string_view code, const json::value& body) {
  if (auto refused = oversized(*service, RouteId::state, body)) co_return *refused;
  // A state may be megabytes: it is written before the lock is taken, so the
  // lock is held only to check the host and queue the one shared text.
  const auto* state = member(body, "state");
  // The object is joined from three pieces around the serialized value, so a body without `state`
  // gives {"state":null}.
  const auto event = make_room_event("state", {R"({"state":)", serialize_sorted(state ? *state : json::value(nullptr)),
                                               "}"});
  auto lock = co_await service->state().lock.lock();
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  if (!is_host(*room, body)) co_return refusal(403, "Not the host.");
  // Unlike in handle_lobby, a missing phase does not keep the old one: a state message without a
  // phase puts the room into "play".
  room->phase = text_if_text(body, "phase").value_or("play");
  send_to_members(*room, event);
  co_return ok();
}

asio::awaitable<JsonReply> handle_action(Service service, std::string_view code, const json::value& body) {
  if (auto refused = oversized(*service, RouteId::action, body)) co_return *refused;
  const std::string token = text_or_empty(body, "token");
  const auto* args = member(body, "args");
  // Missing `args` become an empty object and a missing `name` becomes null, so the host finds all
  // three members in each action. The token tells it which guest is acting.
  const auto event = json_event("action", json::object{{"token", token},
                                                       {"name", value_or_null(body, "name")},
                                                       {"args", args ? *args : json::value(json::object())}});
  auto lock = co_await service->state().lock.lock();
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  // The sender needs both an open guest stream and an accepted entry. A guest still waiting for
  // its answer fails the second condition, and an accepted one without a stream fails the first.
  const RoomClient* client = room->client_with_token(token);
  auto entry = room->guests.find(token);
  if (!client || client->role != ROLE_GUEST || entry == room->guests.end() || !entry->second.accepted)
    co_return refusal(403, "Not a joined player.");
  send_to_host(*room, event);
  co_return ok();
}

asio::awaitable<JsonReply> handle_close(Service service, std::string_view code, const json::value& body) {
  if (auto refused = oversized(*service, RouteId::close, body)) co_return *refused;
  auto lock = co_await service->state().lock.lock();
  Room* room = find_room(service->state(), code);
  if (!room) co_return refusal(404, NO_ROOM);
  if (!is_host(*room, body)) co_return refusal(403, "Not the host.");
  // The farewell has to be queued before the erase, because the room owns the client entries it is
  // sent through.
  send_final_to_all(*room, "closed", json::object{{"reason", text_if_text(body, "reason").value_or("Room closed.")}});
  // A copy, since the erase destroys the room that holds the original text.
  const std::string key = room->code;
  // Stream cleanups and a watcher that finish later find no room, or one with another serial under
  // this code, and return without doing anything.
  service->state().rooms_by_code.erase(key);
  co_return ok();
}

}  // namespace brennix::lan
