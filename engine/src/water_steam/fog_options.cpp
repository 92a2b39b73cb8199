// The fog of war's switches, as a new game's options give them.
#include "expansion_seam.hpp"

#include "rules_catalogue.hpp"

namespace brennix::engine {

// Starts from the defaults for the chosen expansions and overrides each switch the options give; a
// missing or null key, or options that are no object, keep the default.
FogOptions resolveFogOptions(const boost::json::value& given, const ExpansionFlags& flags) {
  FogOptions fog = defaultFogOptions(flags);
  const auto* object = given.if_object();
  if (!object) return fog;
  auto take = [&](std::string_view key, bool& out) {
    if (const auto* value = object->if_contains(key); value && !value->is_null()) out = readAsBoolean(*value);
  };
  take("enabled", fog.enabled);
  take("fogTiles", fog.fogTiles);
  take("fogEnemy", fog.fogEnemy);
  take("fogPorts", fog.fogPorts);
  return fog;
}

// The state must already hold fog options, as they are read unchecked.
bool hidesEnemyPieces(const GameState& state) { return state.fogOfWar->enabled && state.fogOfWar->fogEnemy; }

}  // namespace brennix::engine
