#pragma once
// What the set-up screen (or a LAN room) hands to game creation: the seated
// players and the chosen options, read from their JSON form with defaults
// for every absent or null member.
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game_state.hpp"
#include "result.hpp"

namespace brennix::engine {

struct PlayerEntry {
  std::string name;
  std::optional<std::string> color;
  bool isBot = false;
  boost::json::value botAggression;  // bots only; null for the table's doctrine
  boost::json::value brennixUserId;
  boost::json::value lanSeatId;
};

// Piece stocks and hand limits. A card limit of 0, or of kNoLimit or more,
// means no limit.
struct PieceLimits {
  static constexpr int kNoLimit = 999;
  int roads = 15;
  int towns = 5;
  int cities = 4;
  int maritime = 15;
  int guards = 6;
  int forces = 5;
  int resourceCards = kNoLimit;
  int devCards = kNoLimit;
};

struct GameOptions {
  int radius = 2;
  std::string boardMode = "random";
  std::optional<std::vector<Hex>> customHexes;
  std::optional<KeyedList<Harbor>> customPorts;
  std::optional<std::string> mapGeography;
  PieceLimits pieceLimits;
  boost::json::value seat;  // a turn position 1..players, else a random order
  int startingTowns = 2;
  std::optional<int> vpTarget;
  std::string sevenMode = "normal";
  bool autoDeclineTrades = false;
  bool unlimitedBank = false;
  bool deathmatch = false;
  boost::json::value fogOfWar;
  boost::json::value botArmyAggression;
  boost::json::value botDifficulty;
  ExpansionFlags expansions;  // already normalised
};

Result<std::vector<PlayerEntry>> parsePlayerEntries(const boost::json::value& json);
// Refuses members of the wrong type or outside their vocabulary; limits
// below 0 are refused and limits above kNoLimit are held at kNoLimit.
Result<GameOptions> parseGameOptions(const boost::json::value& json);

}  // namespace brennix::engine
