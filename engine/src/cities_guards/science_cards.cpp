// The science deck's cards: resources from the bank, a free road or
// maritime route, a point.
#include "board_queries.hpp"
#include "cities_guards_rules.hpp"
#include "placement.hpp"

namespace brennix::engine::cities_guards {

void playInvention(GameState& state, RandomSource&) {
  startProgressPick(state, "invention", 2);
  state.message = currentName(state) + ": " + progressCardName("invention") + " — pick 2 resources";
}

// A free placement that could go nowhere would spend the card for nothing.
bool surveyHasSpot(const GameState& state) { return hasFreePlacementSpot(state, state.currentPlayer); }

void playSurvey(GameState& state, RandomSource&) {
  ++state.freeRoads;
  state.message = currentName(state) + ": Survey — place a free road or maritime route";
}

void playScholar(GameState& state, RandomSource&) {
  PlayerState& player = state.players[state.currentPlayer];
  player.progressVP = player.progressVP.value_or(0) + 1;
  state.message = player.name + " scored Scholar (+1 VP)";
}

const std::vector<ProgressRule>& scienceCardRules() {
  static const std::vector<ProgressRule> rules{
      {"invention", alwaysPlayable, playInvention, {}},
      {"survey", surveyHasSpot, playSurvey, {}},
      {"scholar", alwaysPlayable, playScholar, {}},
  };
  return rules;
}

}  // namespace brennix::engine::cities_guards
