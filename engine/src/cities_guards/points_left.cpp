// Whether Cities & Guards can still give anyone a point.
#include <algorithm>

#include "board_queries.hpp"
#include "cities_guards/cities_guards_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

bool holdsScholar(const boost::json::array& cards) {
  return std::any_of(cards.begin(), cards.end(), [](const boost::json::value& card) {
    const auto* object = card.if_object();
    const auto* type = object ? object->if_contains("type") : nullptr;
    return type && type->is_string() && type->get_string() == "scholar";
  });
}

// A track may still be climbed while a player still in holds its
// commodity, or a town or city of one stands on a numbered tile that makes
// it (a town may yet become a city). Commodities come from nowhere else, so
// without either nobody can claim the track's metropolis, nor, for science,
// draw a Scholar, which needs a level of the track.
bool trackCanStillClimb(const GameState& state, const cities_guards::Track& track) {
  const auto live = [&](std::optional<PlayerId> id) {
    const PlayerState* p = id ? state.findPlayer(*id) : nullptr;
    return p && !p->retired;
  };
  for (const auto& p : state.players)
    if (!p.retired && p.commodities && countOf(*p.commodities, track.commodity) > 0) return true;
  for (const auto& hex : state.hexes) {
    if (!hex.number || hex.resource != track.resource) continue;
    for (const int corner : cornersOfHex(state, hex.id))
      if (const Vertex& v = state.vertices[static_cast<std::size_t>(corner)]; isBuilding(v) && live(v.owner)) return true;
  }
  return false;
}

}  // namespace

bool citiesGuardsCanStillScore(const GameState& state) {
  if (!state.expansions.citiesGuards) return false;
  for (const auto& track : cities_guards::improvementTrackList())
    if (!*cities_guards::metropolisOf(state, track.id) && trackCanStillClimb(state, track))
      return true;
  const bool drawsScience = std::any_of(state.players.begin(), state.players.end(), [](const PlayerState& p) {
    return !p.retired && p.improvements && p.improvements->get("science", 0) >= 1;
  });
  if (holdsScholar(*state.progressDeckScience) &&
      (drawsScience || trackCanStillClimb(state, *cities_guards::findTrack("science"))))
    return true;
  return std::any_of(state.players.begin(), state.players.end(), [](const PlayerState& p) {
    return !p.retired && p.progressCards && holdsScholar(*p.progressCards);
  });
}

}  // namespace brennix::engine
