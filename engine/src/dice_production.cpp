/*
 * Carries one roll from the roll phase to the phase that follows. rollDiceInPlace throws the dice
 * and, with Cities & Guards, the event die, then splits on the sum. A 7 moves the raiders in that
 * expansion and leads to discards unless sevenMode is "off"; another sum goes to produce. There
 * tiles pay resources or commodities, then fish, oil and gold, and what is paid at once is tallied
 * in Gains for the log. The hand limit follows, and the turn goes on to build, or to a gold choice
 * if a human player is owed one.
 */
#include "dice_production.hpp"

#include <algorithm>
#include <vector>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "seven_roll.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

// The commodity a city on the resource's tile makes, or none.
std::string_view commodityOf(std::string_view resource) {
  if (resource == "wood") return "paper";
  if (resource == "sheep") return "cloth";
  if (resource == "ore") return "coin";
  return {};
}
// The reverse of commodityOf, needed because the event die shows a commodity while tiles carry
// resources. A new pair has to go into both.
std::string_view resourceMaking(std::string_view commodity) {
  if (commodity == "paper") return "wood";
  if (commodity == "cloth") return "sheep";
  if (commodity == "coin") return "ore";
  return {};
}

// The bandit holds back a tile only in the "normal" mode; in other modes its tile still pays.
bool banditBlocks(const GameState& state, const Hex& hex) {
  return state.sevenMode == "normal" && state.banditHex == hex.id;
}

// A player may have no commodity list yet, so the first gain creates it.
void addCommodity(PlayerState& player, std::string_view commodity, int amount) {
  if (!player.commodities) player.commodities = KeyedList<int>{};
  addCount(*player.commodities, commodity, amount);
}

// What each player gained in one roll, in the order first gained.
struct Gains {
  struct Of {
    ResourceCounts resources, commodities;
    int fish = 0;
  };
  // Indexed by player id, so ids must run from 0 without gaps.
  std::vector<Of> of;  // by player
  explicit Gains(std::size_t players) : of(players) {}

  // "2 wood, 1 ore", or empty when the player gained nothing.
  std::string line(PlayerId player) const {
    std::string list;
    const auto add = [&](int count, std::string_view name) {
      if (!list.empty()) list += ", ";
      list += std::to_string(count);
      list += ' ';
      list += name;
    };
    for (const auto& [name, count] : of[player].resources) add(count, name);
    for (const auto& [name, count] : of[player].commodities) add(count, name);
    if (of[player].fish > 0) add(of[player].fish, "fish");
    return list;
  }
};

// Changes hand, bank and tally together, so that what is paid here also appears in the player's
// log line.
void giveResource(GameState& state, Gains& gains, PlayerId player, const std::string& resource, int amount) {
  addCount(state.players[player].resources, resource, amount);
  takeFromBank(state, resource, amount);
  addCount(gains.of[player].resources, resource, amount);
}

// Pays by commodity, whatever the dice sum: "cloth" searches the numbered sheep tiles, and each
// city on an unblocked one earns 1. These gains bypass the Gains tally, so produce does not log
// them. A barbarian face pays nothing and draws no card.
void rollEventDieStep(GameState& state, RandomSource& random) {
  const std::string face = rollEventDie(random);
  state.eventDie = face;
  if (face == "barbarian") return;
  const std::string_view resource = resourceMaking(face);
  for (const auto& hex : state.hexes) {
    if (hex.resource != resource || !hex.number || banditBlocks(state, hex)) continue;
    for (int corner : cornersOfHex(state, hex.id)) {
      const Vertex& vertex = std::as_const(state).vertices[corner];
      if (vertex.type == "city" && vertex.owner && state.findPlayer(*vertex.owner))
        addCommodity(state.players[*vertex.owner], face, 1);
    }
  }
  drawProgressForEventDie(state, face);
}

// Counts only an active guard with a complete record; otherwise it returns 0 and leaves owner
// untouched, which is why the caller presets it to -1. A negative level counts as 0.
int guardLevel(const Vertex& vertex, PlayerId& owner) {
  const auto* guard = vertex.guard ? vertex.guard->if_object() : nullptr;
  if (!guard) return 0;
  const auto* active = guard->if_contains("active");
  const auto* level = guard->if_contains("level");
  const auto* who = guard->if_contains("owner");
  if (!active || !active->is_bool() || !active->get_bool() || !level || !level->is_int64() || !who ||
      !who->is_int64())
    return 0;
  owner = static_cast<PlayerId>(who->get_int64());
  return static_cast<int>(std::max<std::int64_t>(0, level->get_int64()));
}

void deactivateGuard(Vertex& vertex) {
  if (auto* guard = vertex.guard ? vertex.guard->if_object() : nullptr)
    if (guard->contains("active")) (*guard)["active"] = false;
}

// The raiders advance on every 7 and attack at the seventh step.
void raidersStep(GameState& state) {
  // The step is counted before the test: position 6 becomes 7 and attacks, while lower positions
  // just return.
  if (++state.barbarianPosition < kRaidersAttackStep) return;
  int cities = 0, total = 0;
  std::vector<int> strength(state.players.size(), 0);
  for (auto& vertex : state.vertices.editAll()) {
    if (vertex.type == "city") ++cities;
    PlayerId owner = -1;
    const int level = guardLevel(vertex, owner);
    total += level;
    if (owner >= 0 && owner < static_cast<int>(strength.size())) strength[owner] += level;
    // Must come after guardLevel, which ignores inactive guards. The guards are spent whether the
    // attack is held or lost.
    deactivateGuard(vertex);
  }
  state.barbarianPosition = 0;
  if (strength.empty()) return;
  // A tie holds: with 4 cities, a total strength of 4 repels the raiders and 3 does not.
  if (total < cities) {
    // min_element returns the first of equals, so a tie for weakest falls on the lowest player id;
    // max_element below favours the lowest id in the same way.
    const auto weakest = static_cast<PlayerId>(std::min_element(strength.begin(), strength.end()) - strength.begin());
    for (auto& vertex : state.vertices.editAll()) {
      if (vertex.owner != weakest || vertex.type != "city") continue;
      vertex.type = "town";
      PlayerState& loser = state.players[weakest];
      // The piece stock follows the building: a city piece comes back and a town piece is used.
      ++loser.pieces.cities;
      --loser.pieces.towns;
      appendLog(state, loser.name + " lost a city to raiders!");
      break;
    }
    return;
  }
  const auto strongest = static_cast<PlayerId>(std::max_element(strength.begin(), strength.end()) - strength.begin());
  // An empty deck gives nothing, and the log must not claim a card.
  if (strength[strongest] > 0 && !state.progressDeckPolitics->empty()) {
    drawProgressCard(state, "politics", strongest);
    appendLog(state, std::as_const(state).players[strongest].name + " earned a progress card for holding the raiders");
  }
  appendLog(state, "Raiders repelled!");
}

// Gold and lake tiles are left out because produce pays them in passes of their own.
bool isResourceTile(const Hex& hex) {
  return hex.resource && !isSeaHex(hex) && *hex.resource != terrain::kGold && *hex.resource != terrain::kDesert &&
         *hex.resource != terrain::kLake;
}

void produce(GameState& state, int sum, RandomSource& random) {
  Gains gains(state.players.size());
  const bool citiesGuards = state.expansions.citiesGuards;
  auto producing = [&](const Hex& hex) { return hex.number == sum && !banditBlocks(state, hex); };
  // Visits corners, not players, so someone with two buildings on a tile is paid for both.
  auto eachBuilding = [&](const Hex& hex, auto&& yield) {
    for (int corner : cornersOfHex(state, hex.id)) {
      const Vertex& vertex = std::as_const(state).vertices[corner];
      if (vertex.owner && state.findPlayer(*vertex.owner) && buildingYield(vertex) > 0) yield(vertex);
    }
  };

  for (const auto& hex : state.hexes) {
    if (hex.number != sum || !isResourceTile(hex) || !producing(hex)) continue;
    const std::string& resource = *hex.resource;
    eachBuilding(hex, [&](const Vertex& vertex) {
      const PlayerId owner = *vertex.owner;
      const std::string_view commodity = commodityOf(resource);
      // Here a city earns 2 commodities in place of the resource. Towns, and cities on tiles
      // without a commodity, take the other branch.
      if (citiesGuards && vertex.type == "city" && !commodity.empty()) {
        addCommodity(state.players[owner], commodity, 2);
        addCount(gains.of[owner].commodities, commodity, 2);
      } else {
        giveResource(state, gains, owner, resource, buildingYield(vertex));
      }
    });
  }
  if (fishTradesEnabled(state.expansions)) {
    for (const auto& hex : state.hexes) {
      const bool fishing = hex.resource == terrain::kLake || (isSeaHex(hex) && hex.overlay == "fish");
      if (!fishing || !producing(hex)) continue;
      eachBuilding(hex, [&](const Vertex& vertex) {
        PlayerState& owner = state.players[*vertex.owner];
        owner.fish = owner.fish.value_or(0) + buildingYield(vertex);
        gains.of[owner.id].fish += buildingYield(vertex);
      });
    }
  }
  if (state.expansions.waterSteam) {
    for (const auto& hex : state.hexes) {
      if (hex.overlay != "oil" || !producing(hex)) continue;
      eachBuilding(hex, [&](const Vertex& vertex) { giveResource(state, gains, *vertex.owner, "oil", buildingYield(vertex)); });
    }
  }
  std::vector<PlayerId> goldQueue;
  if (hasGoldModule(state.expansions)) {
    for (PlayerId owed : goldProduction(state, sum)) {
      if (!state.findPlayer(owed)) continue;
      // A human has to choose, so is only queued; a bot gets the resource it holds least of right
      // away. An id listed twice by goldProduction is served twice.
      if (!std::as_const(state).players[owed].isBot) {
        goldQueue.push_back(owed);
        continue;
      }
      const std::string resource = leastHeldResource(state, owed);
      addCount(state.players[owed].resources, resource, 1);
      addCount(gains.of[owed].resources, resource, 1);
    }
  }
  // Logged before the hand limit is applied, so the lines show the full gain even if some of it is
  // dropped next.
  for (const auto& player : state.players) {
    const std::string list = gains.line(player.id);
    if (!list.empty()) appendLog(state, player.name + " got " + list);
  }
  if (state.resourceCardLimit) {
    for (const PlayerState& player : state.players) {
      // With a limit of 10, a hand of 13 loses 3 random cards. Gold still to be chosen is not in
      // the hand yet and does not count.
      const int excess = cardCount(player) - *state.resourceCardLimit;
      if (excess > 0) dropRandomCards(state.players[player.id], excess, random);
    }
  }
  // The build phase has to wait while the queue is not empty; the player at its front is asked
  // first.
  if (!goldQueue.empty()) {
    state.pendingGoldChoice = PendingGoldChoice{goldQueue, {}};
    state.phase = std::string(phase::kChooseGold);
    state.message = playerName(state, goldQueue.front()) + ": choose a resource from gold";
    return;
  }
  state.phase = std::string(phase::kBuild);
  state.message = currentName(state) + ": build or end turn";
}

}  // namespace

void rollDiceInPlace(GameState& state, RandomSource& random) {
  if (state.phase != phase::kRoll || state.rolled || !state.findPlayer(state.currentPlayer)) return;
  // The dice are drawn separately, which keeps 7 more likely than 2 or 12; one draw over the sums
  // would lose that.
  const int first = static_cast<int>(randomIndex(random, 6)) + 1;
  const int second = static_cast<int>(randomIndex(random, 6)) + 1;
  const int sum = first + second;
  state.dice = {first, second};
  state.rolled = true;
  appendLog(state, currentName(state) + " rolled " + std::to_string(sum));
  resetHostileBudget(state, state.currentPlayer);
  // Runs before the sum is examined, so cities earn commodities on a 7 as well. Its draws fall
  // between the dice and later random steps, an order that seeded results depend on.
  if (state.expansions.citiesGuards) rollEventDieStep(state, random);
  if (sum != 7) {
    produce(state, sum, random);
    return;
  }
  if (state.expansions.citiesGuards) raidersStep(state);
  // With sevens off there are no discards and the turn goes straight to build, though the raiders
  // have already moved.
  if (state.sevenMode == "off") {
    state.phase = std::string(phase::kBuild);
    state.message = currentName(state) + ": build or end turn";
    return;
  }
  startSevenDiscards(state, random);
}

GameState rollDiceOp(GameState state, RandomSource& random) {
  rollDiceInPlace(state, random);
  return state;
}

}  // namespace brennix::engine
