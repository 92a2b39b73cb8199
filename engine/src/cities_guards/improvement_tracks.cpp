// The three improvement tracks: each level costs one more of the track's
// commodity than the level before, and the first player to reach level 5
// holds the track's metropolis for good.
#include <utility>

#include "cities_guards_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {
namespace cities_guards {

// Defines the tracks and raises the current player along them. improveTrack relies on
// canImproveTrack, which takes its price from improvementCost; that price equals the level being
// bought, so the new level is also the amount spent. The ids here must match the names
// metropolisOf knows: for an id it lacks it returns null, which improveTrack would dereference.
const std::vector<Track>& improvementTrackList() {
  static const std::vector<Track> tracks{{"trade", "coin", "ore"}, {"politics", "cloth", "sheep"}, {"science", "paper", "wood"}};
  return tracks;
}

// The pointer leads into the static list, so it stays valid after the call.
const Track* findTrack(std::string_view id) {
  for (const auto& track : improvementTrackList())
    if (track.id == id) return &track;
  return nullptr;
}

const std::optional<PlayerId>* metropolisOf(const GameState& state, std::string_view track) {
  if (track == "trade") return &state.metroTrade;
  if (track == "politics") return &state.metroPolitics;
  if (track == "science") return &state.metroScience;
  return nullptr;
}

std::optional<PlayerId>* metropolisOf(GameState& state, std::string_view track) {
  // std::as_const selects the const overload; without it this function would call itself for ever.
  // Casting const away is sound because the caller's state is not const.
  return const_cast<std::optional<PlayerId>*>(metropolisOf(std::as_const(state), track));
}

}  // namespace cities_guards

std::optional<int> improvementCost(const GameState& state, PlayerId player, std::string_view trackId) {
  const cities_guards::Track* track = cities_guards::findTrack(trackId);
  const PlayerState* holder = state.findPlayer(player);
  if (!track || !holder || !holder->improvements) return std::nullopt;
  const int level = holder->improvements->get(track->id, 0);
  // From level 0 the next costs 1, from level 4 it costs 5, and at level 5 there is no price.
  if (level >= kImprovementTopLevel) return std::nullopt;
  return level + 1;
}

bool canImproveTrack(const GameState& state, std::string_view trackId) {
  const auto cost = improvementCost(state, state.currentPlayer, trackId);
  if (!cost) return false;
  // A cost exists only for a known player and track, so neither dereference can meet null.
  const PlayerState& player = *state.findPlayer(state.currentPlayer);
  const cities_guards::Track& track = *cities_guards::findTrack(trackId);
  return player.commodities && countOf(*player.commodities, track.commodity) >= *cost;
}

GameState improveTrack(GameState state, std::string_view trackId) {
  if (!canImproveTrack(state, trackId)) return state;
  const cities_guards::Track& track = *cities_guards::findTrack(trackId);
  PlayerState& player = state.players[state.currentPlayer];
  // Read before the level is stored: going from 2 to 3 spends 3 of the commodity.
  const int level = player.improvements->get(track.id, 0) + 1;
  // Commodities are spent, not paid to the bank: the bank holds none.
  addCount(*player.commodities, track.commodity, -level);
  player.improvements->set(track.id, level);
  std::optional<PlayerId>& metropolis = *cities_guards::metropolisOf(state, track.id);
  if (level == kImprovementTopLevel && !metropolis) metropolis = player.id;
  return state;
}

}  // namespace brennix::engine
