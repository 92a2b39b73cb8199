// Who may share a spot: nobody, except an army and a fleet on a water town.
#include "empires/unit_places.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

bool isStackingAllowed(const GameState& state, std::string_view kind, const std::optional<std::string>& vertexId,
                       const std::optional<std::string>& edgeId, const std::optional<std::string>& ignoreUnitId) {
  // A corner, when given, is the spot; an id that names nothing is no spot.
  const empires::Place place =
      vertexId ? empires::placeAt(state, vertexId, std::nullopt) : empires::placeAt(state, std::nullopt, edgeId);
  const Unit* ignore = ignoreUnitId ? empires::findUnit(state, *ignoreUnitId) : nullptr;
  return empires::stackingAllowedAt(state, kind, place, ignore);
}

}  // namespace brennix::engine
