// Commodities, improvement tracks, guards and progress cards.
#include "expansion_seam.hpp"

#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

// Prepares each player's Cities & Guards state and rolls the event die. The setup overwrites these
// fields with zeroed lists, an empty progress hand and zero counters, so running it again on a
// game in play would wipe what the players had gained. It edits the list in place and returns
// nothing.
void initCitiesGuardsPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) {
    player.commodities = KeyedList<int>{{"paper", 0}, {"cloth", 0}, {"coin", 0}};
    player.improvements = KeyedList<int>{{"trade", 0}, {"politics", 0}, {"science", 0}};
    player.progressCards = boost::json::array{};
    player.progressVP = 0;
    player.guardsOnBoard = 0;
  }
}

ProgressDecks buildProgressDecks(RandomSource&) { return {}; }

bool canPlaceGuard(const GameState&, PlayerId, std::string_view) { return false; }

// Three of the six entries are "barbarian", so indexes 3, 4 and 5 give the same face, while each
// commodity has a single index.
std::string rollEventDie(RandomSource& random) {
  static const char* const kFaces[] = {"coin", "cloth", "paper", "barbarian", "barbarian", "barbarian"};
  return kFaces[randomIndex(random, 6)];
}

void drawProgressForEventDie(GameState&, std::string_view) {}
void drawProgressCard(GameState&, std::string_view, PlayerId) {}

GameState placeGuardOp(GameState state, std::string_view) { return state; }
GameState upgradeGuardOp(GameState state, std::string_view) { return state; }
GameState activateGuardOp(GameState state, std::string_view) { return state; }
GameState resolveProgressCard(GameState state, int, RandomSource&) { return state; }
GameState improveTrack(GameState state, std::string_view) { return state; }

}  // namespace brennix::engine
