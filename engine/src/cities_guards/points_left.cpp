// Whether Cities & Guards can still give anyone a point.
#include <algorithm>

#include "expansion_seam.hpp"

namespace brennix::engine {
namespace {

bool holdsScholar(const boost::json::array& cards) {
  return std::any_of(cards.begin(), cards.end(), [](const boost::json::value& card) {
    const auto* object = card.if_object();
    const auto* type = object ? object->if_contains("type") : nullptr;
    return type && type->is_string() && type->get_string() == "scholar";
  });
}

}  // namespace

bool citiesGuardsCanStillScore(const GameState& state) {
  if (!state.expansions.citiesGuards) return false;
  if (!state.metroTrade || !state.metroPolitics || !state.metroScience) return true;
  if (holdsScholar(*state.progressDeckScience)) return true;
  return std::any_of(state.players.begin(), state.players.end(), [](const PlayerState& p) {
    return !p.retired && p.progressCards && holdsScholar(*p.progressCards);
  });
}

}  // namespace brennix::engine
