/*
 * Builds the JSON objects that replies and events carry from the state of rooms. Seat counts are
 * derived from the seat list whenever a view is built, so they cannot drift from it. The functions
 * take no lock themselves, so the caller has to hold the state lock while they read a Room or the
 * LanState.
 */
#include "room_views.hpp"

namespace brennix::lan {

namespace json = boost::json;

// The seats [{"kind":"open"},{"kind":"x"},5] give 1 open seat and 2 players. A value that is not
// an array gives 0 and 0.
SeatCounts count_seats(const json::value& seats) {
  SeatCounts counts;
  const auto* array = seats.if_array();
  if (!array) return counts;
  for (const auto& seat : *array) {
    const auto* object = seat.if_object();
    const auto* kind = object ? object->if_contains("kind") : nullptr;
    if (kind && kind->is_string() && kind->get_string() == "open")
      ++counts.open;
    else
      ++counts.players;
  }
  return counts;
}

json::object room_public_json(const Room& room) {
  auto counts = count_seats(room.seats);
  return json::object{{"code", room.code},
                      {"hostName", room.host_name},
                      {"roomName", room.room_name},
                      {"phase", room.phase},
                      {"seats", room.seats},
                      {"options", room.options ? *room.options : json::value(nullptr)},
                      {"playerCount", counts.players},
                      {"openSeats", counts.open}};
}

// Carries only the counts and the summary text in place of the seats and options values, which
// keeps an answer that lists many rooms small.
json::object room_summary_json(const Room& room) {
  auto counts = count_seats(room.seats);
  return json::object{{"code", room.code},           {"hostName", room.host_name}, {"roomName", room.room_name},
                      {"phase", room.phase},         {"playerCount", counts.players},
                      {"openSeats", counts.open},    {"optionsSummary", room.options_summary}};
}

json::array json_texts(const std::vector<std::string>& texts) {
  json::array array;
  for (const auto& text : texts) array.emplace_back(text);
  return array;
}

json::object hello_payload(const LanState& state, std::uint16_t port, const std::vector<std::string>& addresses) {
  json::array rooms;
  for (const auto& [code, room] : state.rooms_by_code) rooms.push_back(room_summary_json(room));
  return json::object{
      {"ok", true}, {"name", "brennix"}, {"port", port}, {"addresses", json_texts(addresses)}, {"rooms", std::move(rooms)}};
}

}  // namespace brennix::lan
