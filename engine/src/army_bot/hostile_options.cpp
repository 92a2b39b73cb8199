// The bot's attacks, scored by doctrine: candidates come from the unit's
// whole legal attack set, so each one is carried out when applied.
#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "stalemate.hpp"

namespace brennix::engine {
namespace army_bot {
namespace {

// Feeds the top doctrine's scores, where a rival with fewer buildings left is a better target.
int buildingCount(const GameState& state, PlayerId player) {
  int count = 0;
  for (const auto& node : state.vertices)
    if (node.owner == player && isTownOrCity(node)) ++count;
  return count;
}

ArmyProposal hostile(std::string action, const Unit& unit, double score) {
  ArmyProposal proposal;
  proposal.action = std::move(action);
  proposal.unitId = unit.id;
  proposal.score = score;
  return proposal;
}

// One scan gathers the candidates of all the bot's units, so the rival view and the known
// resources are read once. The fields are filled by position in armyHostileOptions, so their order
// must match the list there.
struct HostileScan {
  const GameState& state;
  PlayerId bot;
  int level;
  RivalView rivals;
  std::set<std::string> known;
  std::vector<ScoredItem<ArmyProposal>> candidates;

  std::optional<bool> conquestOnly;  // read once, and only when asked

  bool onlyConquestWins() {
    if (!conquestOnly) conquestOnly = onlyConquestCanWin(state, bot);
    return *conquestOnly;
  }

  // A fleet leaves inland buildings alone, unless nothing but a conquest
  // can win the game for the bot: then every building it may assault counts.
  bool fleetSkips(int at) { return !cornerTouchesSea(state, at) && !onlyConquestWins(); }

  // Threat is added to a score and pressure multiplies it, hence the neutral values 0 and 1 passed
  // here.
  double threat(PlayerId owner) const { return threatIn(rivals.threats, owner, 0); }
  double pressure(PlayerId owner) const { return threatIn(rivals.factors, owner, 1); }

  void add(ArmyProposal proposal) {
    const double score = proposal.score;
    candidates.push_back({std::move(proposal), score});
  }

  // From level 2 up, proposes an assault on each legal town or city of a live rival. The level
  // sets both which buildings qualify and how they are scored.
  void structures(const Unit& unit, const IdList& corners) {
    if (level < 2) return;
    const BoardIndex& index = state.boardIndex();
    for (const auto& id : corners) {
      const int at = index.vertexAt(id);
      const Vertex& node = state.vertices[at];
      if (!isTownOrCity(node) || !isLiveRival(state, bot, node.owner)) continue;
      if (unit.kind == kFleet && fleetSkips(at)) continue;
      const PlayerId owner = *node.owner;
      const double t = threat(owner);
      const bool guarded = isGuarded(state, at);
      double score = 0;
      // Level 2 takes unguarded towns alone, all at the same base score.
      if (level == 2) {
        if (node.type != "town" || guarded) continue;
        score = 10;
      } else if (level == 3) {
        // With a production value of 15, a threat of 4 and a guard, this gives 20 + 15 + 1.4 - 8 =
        // 28.4.
        score = 20 + productionValueAt(state, known, at) + 0.35 * t - (guarded ? 8 : 0);
      } else {
        // Each building the owner lacks below twelve adds 10, which steers attacks to the rival
        // nearest elimination. An owner with 3 buildings and threat 4 gives 50 + 90 + 2 = 142 for
        // a town, 145 for a city.
        score = 50 + (12 - buildingCount(state, owner)) * 10 + 0.5 * t + (node.type == "city" ? 3 : 0);
      }
      ArmyProposal proposal = hostile("attackStructure", unit, score * pressure(owner));
      proposal.vertexId = id;
      add(std::move(proposal));
    }
  }

  // Proposes one action per rival route, either destroying or taking it. The level and whether the
  // route is a bridge decide which.
  void midways(const Unit& unit, const IdList& sides) {
    const BoardIndex& index = state.boardIndex();
    for (const auto& id : sides) {
      const Edge& route = state.edges[index.edgeAt(id)];
      if (!isLiveRival(state, bot, route.owner)) continue;
      const PlayerId owner = *route.owner;
      const bool bridge = isBridgeRoute(state, owner, id);
      std::string action = "destroyMidway";
      double base = 0;
      switch (level) {
        case 1: base = bridge ? 28 : 12; break;
        case 2:
          // This continue belongs to the loop over sides, so at level 2 a route that is no bridge
          // yields no candidate.
          if (!bridge) continue;
          base = 32;
          break;
        case 3:
          if (bridge) base = 18;
          else action = "conquerMidway", base = 22;
          break;
        default:
          // A rival down to two buildings has its routes destroyed even where they are no bridges.
          if (bridge || buildingCount(state, owner) <= 2) base = 30;
          else action = "conquerMidway", base = 27;
      }
      // A bot that only a conquest can win for takes the route rather than
      // destroy it: taken, it carries the bot's units on toward the rival's
      // buildings; destroyed, the rival builds it again while the game stays
      // open to its points.
      if (action == "destroyMidway" && onlyConquestWins()) action = "conquerMidway";
      // The base stays as the switch set it even when the action was changed above. A level 1
      // bridge with threat 10 and pressure 1 scores 28 + 4 = 32.
      ArmyProposal proposal = hostile(std::move(action), unit, (base + 0.4 * threat(owner)) * pressure(owner));
      proposal.edgeId = id;
      add(std::move(proposal));
    }
  }

  // Units fight their own kind here, army against army and fleet against fleet. At level 4 a
  // threat of 10 gives a base of 16 + 8 + 4.5 = 28.5. The search stops at the first unit that
  // matches the id.
  void units(const Unit& unit, const IdList& targets) {
    if (level < 3) return;
    for (const auto& id : targets)
      for (const Unit& other : state.units) {
        if (other.id != id || other.kind != unit.kind || !isLiveRival(state, bot, other.owner)) continue;
        const double base = 16 + (level >= 4 ? 8 : 0) + 0.45 * threat(other.owner);
        ArmyProposal proposal = hostile("attackUnit", unit, base * pressure(other.owner));
        proposal.targetUnitId = id;
        add(std::move(proposal));
        break;
      }
  }
};

}  // namespace

// Fleets obey the bot only while the maritime part of the expansion is on; armies need no such
// setting.
bool commandsUnit(const GameState& state, PlayerId bot, const Unit& unit) {
  if (unit.owner != bot) return false;
  if (unit.kind == kArmy) return true;
  return unit.kind == kFleet && state.expansions.empiresMaritime;
}

}  // namespace army_bot

std::optional<ArmyProposal> armyHostileOptions(const GameState& state, PlayerId bot, int level,
                                               RandomSource& random) {
  using namespace army_bot;
  if (level <= 0 || !canTakeHostileAction(state)) return std::nullopt;
  HostileScan scan{state, bot, level, rivalView(state, bot), knownResources(state, bot), {}, std::nullopt};
  for (const Unit& unit : state.units) {
    if (!commandsUnit(state, bot, unit)) continue;
    const AttackTargets targets = legalUnitAttacks(state, unit.id);
    scan.structures(unit, targets.structures);
    scan.midways(unit, targets.midways);
    scan.units(unit, targets.units);
  }
  // All units' attacks compete in one list, so the result is at most one attack for the whole
  // force.
  return pickScored(scan.candidates, gameDifficulty(state), random);
}

}  // namespace brennix::engine
