#pragma once
// What the Cities & Guards rules share among their own sources: the three
// tracks, the guard record on a corner, the decks and the progress cards'
// effects. Not for the core, which knows these rules only through the seam.
#include <boost/json/array.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine::cities_guards {

// The improvement tracks, in their order, each paid in its commodity, which
// a city on a tile of `resource` makes.
struct Track {
  std::string_view id, commodity, resource;
};
const std::vector<Track>& improvementTrackList();
// The holder of a track's metropolis, or none for an unknown track.
const std::optional<PlayerId>* metropolisOf(const GameState& state, std::string_view track);
std::optional<PlayerId>* metropolisOf(GameState& state, std::string_view track);
// The track of that id, or none for an unknown one.
const Track* findTrack(std::string_view id);

// The guard standing on a corner; none when the corner has none or its
// record cannot be read.
struct Guard {
  PlayerId owner = 0;
  int level = 1;
  bool active = false;
};
std::optional<Guard> guardOn(const Vertex& vertex);
void putGuard(Vertex& vertex, const Guard& guard);

// The track's progress deck; none for an unknown track.
const SharedValue<boost::json::array>* progressDeckOf(const GameState& state, std::string_view track);
SharedValue<boost::json::array>* progressDeckOf(GameState& state, std::string_view track);

// A progress card's rule: whether playing it now would do anything (the
// card is not spent when it would not), its effect once it has left the
// current player's hand, with the prompt it sets, and the prompt that says
// why it stayed in the hand (after "{name}: "; none for a silent refusal).
struct ProgressRule {
  std::string_view type;
  bool (*playable)(const GameState& state);
  void (*apply)(GameState& state, RandomSource& random);
  std::string_view refusal;
};
const std::vector<ProgressRule>& tradeCardRules();     // warehouse, gift, caravan
const std::vector<ProgressRule>& politicsCardRules();  // edict, intrigue, muster
const std::vector<ProgressRule>& scienceCardRules();   // invention, survey, scholar

// The type of the card at that place in the player's hand, or none.
std::optional<std::string> progressCardType(const PlayerState& player, int cardIndex);
// The catalogue's name of a progress card type ("Warehouse"), or the type itself.
std::string progressCardName(std::string_view type);
// Opens the resource pick a card owes: `remaining` picks of the kind.
void startProgressPick(GameState& state, std::string_view kind, int remaining);
bool alwaysPlayable(const GameState& state);

}  // namespace brennix::engine::cities_guards
