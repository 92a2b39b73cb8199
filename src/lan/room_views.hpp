#pragma once
// The public JSON views of rooms: one room in full, one room in a list, and
// the hello answer by which a server makes itself known.
#include "lan_state.hpp"

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace brennix::lan {

struct SeatCounts {
  std::size_t players = 0;  // every element not an object of kind "open"
  std::size_t open = 0;
};
SeatCounts count_seats(const boost::json::value& seats);

boost::json::object room_public_json(const Room& room);
boost::json::object room_summary_json(const Room& room);
boost::json::object hello_payload(const LanState& state, std::uint16_t port, const std::vector<std::string>& addresses);

boost::json::array json_texts(const std::vector<std::string>& texts);

}  // namespace brennix::lan
