// The event die and the progress cards it deals: a commodity face deals one
// card of its track to every player who has improved that track.
#include "cities_guards_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace cities_guards {

// The track whose cards a commodity face deals; none for "barbarian".
std::string_view trackDealtBy(std::string_view face) {
  for (const auto& track : improvementTrackList())
    if (track.commodity == face) return track.id;
  return {};
}

}  // namespace cities_guards

std::string rollEventDie(RandomSource& random) {
  static const char* const kFaces[] = {"coin", "cloth", "paper", "barbarian", "barbarian", "barbarian"};
  return kFaces[randomIndex(random, 6)];
}

void drawProgressCard(GameState& state, std::string_view track, PlayerId player) {
  SharedValue<boost::json::array>* deck = cities_guards::progressDeckOf(state, track);
  if (!deck || (*deck)->empty() || !state.findPlayer(player)) return;
  PlayerState& holder = state.players[player];
  if (!holder.progressCards) holder.progressCards = boost::json::array{};
  holder.progressCards->push_back((*deck)->back());
  deck->edit().pop_back();
}

void drawProgressForEventDie(GameState& state, std::string_view face) {
  const std::string_view track = cities_guards::trackDealtBy(face);
  if (track.empty()) return;
  const GameState& read = state;
  // By position: a draw makes the drawing player's record this state's own.
  for (PlayerId id = 0; id < static_cast<PlayerId>(read.players.size()); ++id) {
    if ((*cities_guards::progressDeckOf(read, track))->empty()) return;
    const auto& improvements = read.players[id].improvements;
    if (improvements && improvements->get(track, 0) >= 1) drawProgressCard(state, track, id);
  }
}

}  // namespace brennix::engine
