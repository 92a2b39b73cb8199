/*
 * Chooses where the bandit or pirate goes and whom to rob, by giving each candidate a score
 * blended with random noise. For the bandit and pirate, the scores go to a shared picker together
 * with the game's difficulty, and a plain scan for a permitted tile follows when the picker
 * chooses nothing. The robbery choice keeps the highest score itself. Scoring draws from `random`
 * once per candidate, so the order of the tiles and the checks that skip them decide which draw
 * each one gets.
 */
#include "bot_bandit.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "bot_spots.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

bool remembered(const IdList& tiles, const std::string& id) {
  return std::find(tiles.begin(), tiles.end(), id) != tiles.end();
}

// Pressure is kept under the player's id written as text, with 0 as the fallback value.
double pressureOf(const GameState& state, PlayerId player) {
  return state.banditPressure.get(std::to_string(player), 0);
}

// The noise a bot of this level adds to the bandit's tile scores.
double banditNoise(int difficulty) {
  // The value is the half-width of a factor around 1: for a draw between 0 and 1, level 5 scales a
  // score by 0.92 to 1.08, and levels without a case of their own by 0.1 to 1.9.
  switch (difficulty) {
    case 5: return 0.08;
    case 4: return 0.25;
    case 3: return 0.55;
    default: return 0.9;
  }
}

bool isRival(const GameState& state, PlayerId owner) {
  return owner != state.currentPlayer;
}

// Each player's bandit pressure and the factor it gives, read once per
// choice instead of once per tile and victim.
class Pressures {
 public:
  // Entries are pushed in id order, so a player id is also a position in `known_`. The figures are
  // a snapshot: an instance must not outlive the state or be kept across a change of pressure.
  explicit Pressures(const GameState& state) : state_(state) {
    for (std::size_t id = 0; id < state.players.size(); ++id) {
      const auto player = static_cast<PlayerId>(id);
      known_.push_back({pressureOf(state, player), pressureFactor(state, player)});
    }
  }
  double pressure(PlayerId player) const {
    return known(player) ? known_[player].first : pressureOf(state_, player);
  }
  double factor(PlayerId player) const {
    return known(player) ? known_[player].second : pressureFactor(state_, player);
  }

 private:
  // Owners come from the board, so an id outside the player list is possible here; it is then
  // worked out on demand instead of indexing past the vector.
  bool known(PlayerId player) const { return player >= 0 && player < static_cast<PlayerId>(known_.size()); }
  const GameState& state_;
  std::vector<std::pair<double, double>> known_;  // by player id
};

// `threats` holds each player's threat to the bot, by player id; `victims`
// is scratch room, kept between tiles.
// `corners` are the tile's corners (a tile's corners follow from its id,
// so those of its position are those `cornersOfHex` finds).
double banditScore(const GameState& state, const Hex& hex, const std::vector<int>& corners, int difficulty,
                   const std::vector<double>& threats, const Pressures& pressures, std::vector<PlayerId>& victims,
                   RandomSource& random) {
  // Rival buildings first add up to a base. With a pip count of 5, one rival's city and another's
  // town give 10 + 5 = 15; two victims add 4, and a joint threat of 10 adds 1.5, making 20.5.
  double base = 0;
  victims.clear();
  for (int corner : corners) {
    const Vertex& vertex = state.vertices[corner];
    if (!vertex.owner || !isRival(state, *vertex.owner)) continue;
    const int pips = hex.number ? pipCount(*hex.number) : 0;
    const bool city = vertex.type && std::string_view(*vertex.type) == "city";
    // A tile without pips still counts 1 per town and 2 per city, so a building on it is worth
    // something.
    base += (pips > 0 ? pips : 1) * (city ? 2 : 1);
    // Each owner is listed once, though all of the owner's buildings on the tile add to the base.
    if (std::find(victims.begin(), victims.end(), *vertex.owner) == victims.end()) victims.push_back(*vertex.owner);
  }
  if (victims.empty()) {
    // A tile that hurts nobody stays a candidate with a small score, so it can still be picked
    // when little else is open.
    base = 0.15;
  } else {
    double threat = 0;
    for (PlayerId victim : victims)
      if (victim >= 0 && victim < static_cast<PlayerId>(threats.size())) threat += threats[victim];
    base += 2 * static_cast<double>(victims.size()) + 0.15 * threat;
  }
  // Recently used tiles keep about an eighth of their score: 20.5 becomes 2.46.
  if (remembered(*state.lastBanditHexes, hex.id)) base *= 0.12;
  double spread = 1;
  for (PlayerId victim : victims) {
    // The cut applies per victim, so two victims with pressure 2 or more leave 0.35 * 0.35 =
    // 0.1225 of the base, before their own factors in `spread` are applied.
    if (pressures.pressure(victim) >= 2) base *= 0.35;
    spread *= pressures.factor(victim);
  }
  const double y = banditNoise(difficulty);
  // The floor is applied before the noise, which keeps the score above zero. At level 3 a draw of
  // 0 gives 0.45 times the score and a draw of 0.5 leaves it unchanged.
  return std::max(0.05, base * spread) * (1 - y + 2 * y * random.next());
}

}  // namespace

std::string chooseBanditHex(const GameState& state, RandomSource& random) {
  const int difficulty = gameDifficulty(state);
  const std::vector<double> threats = threatScores(state, state.currentPlayer);
  const Pressures pressures(state);
  const auto& index = state.boardIndex();
  std::vector<PlayerId> victims;
  // `tiles[i]` is the position in `state.hexes` of the tile that `scores[i]` rates. Skipped tiles
  // leave no gap, so the two must grow together.
  std::vector<std::size_t> tiles;
  std::vector<double> scores;
  tiles.reserve(state.hexes.size());
  scores.reserve(state.hexes.size());
  for (std::size_t h = 0; h < state.hexes.size(); ++h) {
    const Hex& hex = state.hexes[h];
    if (!hex.resource || state.banditHex == hex.id || isSeaHex(hex) || *hex.resource == terrain::kDesert) continue;
    if (isHexArmyProtected(state, hex.id)) continue;
    tiles.push_back(h);
    scores.push_back(banditScore(state, hex, index.hexCorners[h], difficulty, threats, pressures, victims, random));
  }
  if (auto chosen = pickScoredIndex(scores, difficulty, random)) return state.hexes[tiles[*chosen]].id;
  // This fallback is looser than the scoring loop: deserts and army-protected tiles qualify too,
  // and the first land tile other than the bandit's own wins.
  for (const auto& hex : state.hexes)
    if (!isSeaHex(hex) && state.banditHex != hex.id) return hex.id;
  return state.banditHex.value_or(std::string());
}

std::string choosePirateHex(const GameState& state, RandomSource& random) {
  const int difficulty = gameDifficulty(state);
  // Rival maritime routes with the tiles their two ends share.
  std::vector<std::pair<PlayerId, IdList>> routes;
  for (const auto& edge : state.edges) {
    if (!edge.owner || !isRival(state, *edge.owner) || !edge.isMaritime.value_or(false)) continue;
    if (!state.findVertex(edge.v1) || !state.findVertex(edge.v2)) continue;
    routes.emplace_back(*edge.owner, sharedHexes(state, edge));
  }
  std::vector<ScoredItem<std::string>> candidates;
  for (const auto& hex : state.hexes) {
    if (!isSeaHex(hex) || state.pirateHex == hex.id || isHexFleetProtected(state, hex.id)) continue;
    double score = 0.4;
    for (const auto& [owner, tiles] : routes)
      if (remembered(tiles, hex.id)) score += 4 / (1 + pressureOf(state, owner));
    if (remembered(*state.lastPirateHexes, hex.id)) score *= 0.3;
    // The noise here is the same at every level, a factor from 0.5 to 1.5; difficulty enters only
    // through `pickScored`.
    candidates.push_back({hex.id, score * (0.5 + random.next())});
  }
  if (auto chosen = pickScored(candidates, difficulty, random)) return *chosen;
  for (const auto& hex : state.hexes)
    if (isSeaHex(hex) && state.pirateHex != hex.id) return hex.id;
  return state.pirateHex.value_or(std::string());
}

BotCommand chooseBanditOrPirate(const GameState& state, RandomSource& random) {
  if (!hasSeaModule(state.expansions)) return bot_command::atHex("moveBandit", chooseBanditHex(state, random));
  const bool rivalsSail = std::any_of(state.edges.begin(), state.edges.end(), [&](const Edge& edge) {
    return edge.owner && isRival(state, *edge.owner) && edge.isMaritime.value_or(false);
  });
  // With a sea module this draw comes before any tile is scored; without one the draw is not made
  // at all.
  if (random.next() < (rivalsSail ? 0.55 : 0.35))
    return bot_command::atHex("movePirate", choosePirateHex(state, random));
  return bot_command::atHex("moveBandit", chooseBanditHex(state, random));
}

std::optional<PlayerId> chooseStealTarget(const GameState& state, RandomSource& random) {
  if (!state.pendingBanditTargets || state.pendingBanditTargets->empty()) return std::nullopt;
  const PlayerId me = state.currentPlayer;
  std::optional<PlayerId> best;
  double bestScore = 0;
  for (PlayerId target : *state.pendingBanditTargets) {
    const PlayerState* victim = state.findPlayer(target);
    const double cards = victim ? cardCount(*victim) : 0;
    // Four cards, a threat of 10 and a factor of 1 give 7.5, plus at most 1.5 of noise, so the
    // noise mainly settles close cases.
    const double score =
        (cards + 0.35 * threatScore(state, me, target)) * pressureFactor(state, target) + 1.5 * random.next();
    // The first target is taken whatever its score, so an offered list always yields a victim; on
    // a tie the earlier one stays.
    if (!best || score > bestScore) {
      best = target;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace brennix::engine
