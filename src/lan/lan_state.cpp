/*
 * Creates rooms, finds them by code, bounds the join attempts and answers they hold, and fans
 * events out to their clients' queues. A request becomes a room with a fresh code and token, and
 * later lookups normalize the code from the path before searching the same table. An event is
 * serialized once, then pushed to every client that a predicate picks; a full queue costs that
 * client its entry. No function here takes the lock or waits, so each runs as one step under the
 * caller's lock.
 */
#include "lan_state.hpp"

#include "random_ids.hpp"
#include "sorted_json.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace brennix::lan {
namespace {

namespace json = boost::json;

// The code points with the White_Space property, as UTF-8.
constexpr std::array<std::string_view, 19> unicode_spaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// Returns the byte length of the one white-space character at the front, or 0 when there is none
// or the text is empty, which is what ends the loops in trim_unicode_space.
std::size_t leading_space(std::string_view text) {
  if (text.empty()) return 0;
  char c = text.front();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (auto space : unicode_spaces)
    if (text.starts_with(space)) return space.size();
  return 0;
}

std::size_t trailing_space(std::string_view text) {
  if (text.empty()) return 0;
  char c = text.back();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  // Each entry is a whole sequence starting with its lead byte, so in valid UTF-8 a match at the
  // end cannot be the tail of some other character.
  for (auto space : unicode_spaces)
    if (text.ends_with(space)) return space.size();
  return 0;
}

// Null means the request is no object or lacks the key. A member that is present as JSON null
// still gives a pointer, so a "seats" of null replaces the default empty array.
const json::value* member(const json::value& request, std::string_view key) {
  const auto* object = request.if_object();
  return object ? object->if_contains(key) : nullptr;
}

// The view points into the request and must not outlive it.
std::optional<std::string_view> text_member(const json::value& request, std::string_view key) {
  const auto* value = member(request, key);
  if (value && value->is_string()) return std::string_view(value->get_string());
  return std::nullopt;
}

// The role alone is not enough: acceptance is looked up by token at every call, so a guest starts
// receiving member events as soon as its entry is marked accepted.
bool accepted_guest(const Room& room, const RoomClient& client) {
  if (client.role != ROLE_GUEST) return false;
  auto entry = room.guests.find(client.token);
  return entry != room.guests.end() && entry->second.accepted;
}

}  // namespace

bool Room::has_host_client() const {
  for (const auto& [key, client] : clients)
    if (client.role == ROLE_HOST) return true;
  return false;
}

// Clients are not keyed by token, so this scans them all. The pointer is good until that client is
// erased.
const RoomClient* Room::client_with_token(std::string_view token) const {
  for (const auto& [key, client] : clients)
    if (tokens_equal(client.token, token)) return &client;
  return nullptr;
}

// Works on the view without copying. A no-break space, a blank, "Ann" and a newline lose 2, 1 and
// then 1 bytes, leaving "Ann"; text of white space alone becomes empty.
std::string_view trim_unicode_space(std::string_view text) {
  while (auto n = leading_space(text)) text.remove_prefix(n);
  while (auto n = trailing_space(text)) text.remove_suffix(n);
  return text;
}

namespace {

// Rooms of this PC's own program have an empty creator_peer, so an empty peer would count those;
// create_room skips this check for one.
std::size_t rooms_of(const LanState& state, std::string_view peer) {
  std::size_t count = 0;
  for (const auto& [code, room] : state.rooms_by_code) count += room.creator_peer == peer;
  return count;
}

}  // namespace

std::variant<CreatedRoom, std::string> create_room(LanState& state, const LanConfig& config,
                                                   const json::value& request, const RoomOrigin& origin) {
  if (!origin.own_program) {
    // Own-program rooms pass these limits but still take up table space, so they count towards
    // max_rooms when an address asks.
    if (state.rooms_by_code.size() >= config.max_rooms) return std::string("This PC cannot host any more rooms.");
    if (!origin.peer.empty() && rooms_of(state, origin.peer) >= config.max_rooms_per_peer)
      return std::string("This address cannot host any more rooms.");
  }
  std::string code;
  for (std::size_t draw = 0;; ++draw) {
    // Tested before drawing: with a limit of 64, draws 0 to 63 are made and the next pass gives
    // up.
    if (draw == config.max_code_draws) return std::string("No free room code was found. Try again.");
    code = generate_room_code(4);
    if (!state.rooms_by_code.contains(code)) break;
  }

  Room room;
  room.creator_peer = origin.own_program ? std::string() : origin.peer;
  room.serial = state.next_room_serial++;
  room.code = code;
  room.host_token = random_token();
  auto host_name = text_member(request, "hostName");
  // A name that is missing, not a string or blank ends up as "Host"; a missing room name simply
  // stays empty.
  auto trimmed_host = host_name ? trim_unicode_space(*host_name) : std::string_view();
  room.host_name = trimmed_host.empty() ? "Host" : std::string(trimmed_host);
  if (auto room_name = text_member(request, "roomName")) room.room_name = std::string(trim_unicode_space(*room_name));
  if (const auto* options = member(request, "options")) room.options = *options;
  if (auto summary = text_member(request, "optionsSummary")) room.options_summary = std::string(*summary);
  if (const auto* seats = member(request, "seats")) room.seats = *seats;

  // Copied out first, because the next line moves the room into the table.
  CreatedRoom created{room.code, room.host_token};
  state.rooms_by_code.emplace(code, std::move(room));
  return created;
}

std::string room_code_key(std::string_view path_code) {
  // Only upper-case letters and digits are ever stored, so only characters
  // whose upper case is ASCII matter: a-z and these few. Any other character
  // is left as it is, which can match no stored code either way.
  static constexpr std::pair<std::string_view, std::string_view> to_ascii[] = {
      {"\xC4\xB1", "I"},       // dotless i
      {"\xC5\xBF", "S"},       // long s
      {"\xEF\xAC\x80", "FF"},  // ligatures ff, fi, fl, ffi, ffl, long st, st
      {"\xEF\xAC\x81", "FI"},  {"\xEF\xAC\x82", "FL"}, {"\xEF\xAC\x83", "FFI"},
      {"\xEF\xAC\x84", "FFL"}, {"\xEF\xAC\x85", "ST"}, {"\xEF\xAC\x86", "ST"},
  };
  std::string key;
  // Enough for any result: no mapping grows the text, as the ligature ffi takes 3 bytes and
  // becomes 3 letters, and dotless i goes from 2 bytes to 1.
  key.reserve(path_code.size());
  while (!path_code.empty()) {
    bool mapped = false;
    for (const auto& [from, to] : to_ascii) {
      if (path_code.starts_with(from)) {
        key += to;
        path_code.remove_prefix(from.size());
        mapped = true;
        break;
      }
    }
    if (mapped) continue;
    char c = path_code.front();
    // Bytes of an unmapped multi-byte character pass through one at a time, unchanged. The path
    // code "ab3k" gives "AB3K".
    key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    path_code.remove_prefix(1);
  }
  return key;
}

// The pointer survives other rooms being added, since the map never moves its elements, but not
// the removal of this room.
Room* find_room(LanState& state, std::string_view path_code) {
  auto found = state.rooms_by_code.find(room_code_key(path_code));
  return found == state.rooms_by_code.end() ? nullptr : &found->second;
}

void expire_join_answers(Room& room, std::chrono::steady_clock::time_point now, std::chrono::milliseconds ttl) {
  std::erase_if(room.join_results, [&](const auto& entry) { return now - entry.second.stored_at >= ttl; });
  // An accepted guest never expires here, and an unanswered one stays while a client holds its
  // token, however old the attempt. The client scan comes last so that it runs only for entries
  // already past the ttl.
  std::erase_if(room.guests, [&](const auto& entry) {
    const GuestEntry& guest = entry.second;
    return !guest.accepted && now - guest.joined_at >= ttl && !room.client_with_token(guest.guest_token);
  });
}

void keep_join_result(Room& room, const std::string& guest_token, StoredJoinResult answer, std::size_t max_kept) {
  auto& kept = room.join_results;
  // Replacing an answer does not grow the map, so it evicts nothing. The empty check matters for a
  // max_kept of 0, where there would be no oldest entry to erase; one answer is then still kept.
  if (!kept.contains(guest_token) && kept.size() >= max_kept && !kept.empty()) {
    auto oldest = std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
      return a.second.stored_at < b.second.stored_at;
    });
    kept.erase(oldest);
  }
  kept.insert_or_assign(guest_token, std::move(answer));
}

// Accepted guests do not count, so each acceptance frees a place for that address.
std::size_t pending_joins_of(const Room& room, std::string_view peer) {
  std::size_t count = 0;
  for (const auto& [token, guest] : room.guests) count += !guest.accepted && guest.peer == peer;
  return count;
}

RoomEvent json_event(std::string_view name, const json::value& payload) {
  return make_room_event(name, serialize_sorted(payload));
}

void send_to_clients(Room& room, std::string_view name, const json::value& payload,
                     const std::function<bool(const RoomClient&)>& addressed) {
  // Looks for a first addressed client before serializing, so a payload nobody would receive costs
  // nothing. The other overload then walks all clients again, so the predicate is called twice for
  // some and must not have side effects.
  for (const auto& [key, client] : room.clients) {
    if (!addressed(client)) continue;
    send_to_clients(room, json_event(name, payload), addressed);
    return;
  }
}

void send_to_clients(Room& room, const RoomEvent& event, const std::function<bool(const RoomClient&)>& addressed) {
  // Keys are collected and erased afterwards, because erasing inside the loop would invalidate its
  // iterator.
  std::vector<std::string> overflowed;
  for (auto& [key, client] : room.clients) {
    if (!addressed(client)) continue;
    if (client.sender.queue().push(event) == EventQueue::Push::full) overflowed.push_back(key);
  }
  // A reader that fell a full queue behind would otherwise hold up every
  // sender (they all share the state lock). Its stream ends at once, without
  // a gap in what it received; the client reconnects to a fresh hello.
  for (const auto& key : overflowed) {
    // The queue is abandoned while the entry still holds its sender. Only the client entry goes:
    // the guest entry keeps its accepted flag, so a new client with the same token counts as
    // accepted at once.
    room.clients.at(key).sender.queue().abandon();
    room.clients.erase(key);
  }
}

namespace {

bool is_host_client(const RoomClient& client) { return client.role == ROLE_HOST; }

// The predicate refers to the room and must not outlive it.
auto members_of(const Room& room) {
  return [&room](const RoomClient& c) { return is_host_client(c) || accepted_guest(room, c); };
}

}  // namespace

void send_to_host(Room& room, std::string_view name, const json::value& payload) {
  send_to_clients(room, name, payload, is_host_client);
}

void send_to_host(Room& room, const RoomEvent& event) { send_to_clients(room, event, is_host_client); }

void send_to_members(Room& room, std::string_view name, const json::value& payload) {
  send_to_clients(room, name, payload, members_of(room));
}

void send_to_members(Room& room, const RoomEvent& event) {
  send_to_clients(room, event, members_of(room));
}

void send_final_to_all(Room& room, std::string_view name, const json::value& payload) {
  if (room.clients.empty()) return;
  auto event = json_event(name, payload);
  // No role or acceptance test here: guests still waiting for an answer get the event too. The
  // clients stay in the map.
  for (auto& [key, client] : room.clients) client.sender.queue().push_last(event);
}

}  // namespace brennix::lan
