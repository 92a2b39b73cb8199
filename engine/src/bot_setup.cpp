#include "bot_setup.hpp"

#include "bot_spots.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {

std::optional<std::string> chooseSetupTown(const GameState& state, RandomSource& random) {
  // By position: a corner's id names its position, so no id is looked up.
  const std::vector<int> spots = legalTownPositions(state, state.currentPlayer, true);
  std::vector<double> scores;
  scores.reserve(spots.size());
  for (const int at : spots) scores.push_back(vertexValueAt(state, at));
  const auto chosen = pickScoredIndex(scores, gameDifficulty(state), random);
  if (!chosen) return std::nullopt;
  return state.vertices[spots[*chosen]].id;
}

std::optional<SetupRoute> chooseSetupRoute(const GameState& state, RandomSource& random) {
  const std::optional<std::string>& town = state.setupLastTown;
  std::vector<ScoredItem<SetupRoute>> candidates;
  // Without its town the set-up route has nowhere to go; set-up skips it.
  if (!town) return std::nullopt;
  // The end away from the new town is where the route leads.
  const auto farValue = [&](const std::string& edgeId) {
    const Edge* edge = state.findEdge(edgeId);
    return vertexValue(state, town && edge->v1 == *town ? edge->v2 : edge->v1);
  };
  for (auto& id : legalRoadEdges(state, state.currentPlayer, town))
    candidates.push_back({{id, "road"}, farValue(id)});
  if (hasSeaModule(state.expansions))
    for (auto& id : legalMaritimeEdges(state, state.currentPlayer, town))
      candidates.push_back({{id, "ship"}, farValue(id)});
  return pickScored(candidates, gameDifficulty(state), random);
}

}  // namespace brennix::engine
