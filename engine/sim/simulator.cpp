#include "simulator.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "bot_command.hpp"
#include "bot_player.hpp"
#include "bot_spots.hpp"
#include "command_check.hpp"
#include "expansion_seam.hpp"
#include "game_core.hpp"
#include "game_state_json.hpp"
#include "rules_catalogue.hpp"
#include "stalemate.hpp"
#include "state_helpers.hpp"
#include "trading.hpp"
#include "victory_points.hpp"

namespace brennix::sim {
namespace {

using namespace engine;
using WallClock = std::chrono::steady_clock;
// 2026-01-01 00:00 UTC.
constexpr std::int64_t kGameClockMillis = 1'767'225'600'000;

double since(WallClock::time_point start) { return std::chrono::duration<double>(WallClock::now() - start).count(); }

int seatDifficulty(const SimOptions& options, PlayerId seat) {
  if (seat >= 0 && seat < static_cast<int>(options.seatDifficulty.size())) return options.seatDifficulty[seat];
  return options.difficulty;
}

GameOptions gameOptions(const SimOptions& o) {
  GameOptions options;
  options.radius = o.radius;
  options.boardMode = o.mode == "classic" ? "classic" : "random";
  if (o.mode == "island") options.mapGeography = "islands";
  options.vpTarget = o.vpTarget;
  options.botDifficulty = o.difficulty;
  options.expansions = normalizeExpansions(o.expansions);
  options.deathmatch = o.deathmatch;
  if (o.pieces.value_or(o.deathmatch ? "unlimited" : "default") == "unlimited") {
    constexpr int kNoLimit = PieceLimits::kNoLimit;
    options.pieceLimits = {kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, o.deathmatch ? 20 : 10, kNoLimit, kNoLimit};
    options.unlimitedBank = true;
  }
  if (o.forces) options.pieceLimits.forces = *o.forces;
  if (o.deathmatch) options.botArmyAggression = 4;
  return options;
}

boost::json::value seatDoctrine(const SimOptions& options, int seat) {
  if (seat < static_cast<int>(options.seatDoctrine.size())) return options.seatDoctrine[seat];
  if (options.doctrine) return *options.doctrine;
  return nullptr;
}

std::vector<PlayerEntry> botSeats(const SimOptions& options) {
  std::vector<PlayerEntry> seats;
  for (int i = 0; i < options.players; ++i)
    seats.push_back({"Bot " + std::to_string(i + 1), std::nullopt, true, seatDoctrine(options, i), nullptr, nullptr});
  return seats;
}

// One step of the driver, taken on the game's state in place: why the game
// cannot go on (empty while it can), and what the step was.
struct Step {
  std::string stall;
  bool decided = false;
  bool fallback = false;
  bool rolled = false;
  bool unit = false;    // the army bot's command: a unit placed, moved or sent to attack
  bool unsure = false;  // whether the command changed anything is not known (CommandCheck)
  std::string traced;   // with SimOptions::trace: what was done
};

Step stalled(std::string why) {
  Step step;
  step.stall = std::move(why);
  return step;
}

Step answerTrade(GameState& state, RandomSource& random) {
  const PendingTrade& trade = *state.pendingTrade;
  if (trade.currentResponder < 0 || trade.currentResponder >= static_cast<int>(trade.responders.size()))
    return stalled("trade without a responder");
  const PlayerId responder = trade.responders[trade.currentResponder];
  const PlayerState* player = state.findPlayer(responder);
  // Every seat here is a bot; a human seat would be declined for, as the driver does.
  const bool accept = player && player->isBot && botAcceptsTrade(state, trade, responder, random);
  respondTradeInPlace(state, accept);
  Step step;
  step.traced = "p" + std::to_string(responder) + (accept ? " accepts" : " declines");
  return step;
}

Step pickGold(GameState& state) {
  if (!state.pendingGoldChoice || state.pendingGoldChoice->queue.empty()) return stalled("gold pick without a queue");
  const PlayerId player = state.pendingGoldChoice->queue.front();
  std::string resource = leastHeldResource(state, player);
  state = resolveGoldChoiceOp(std::move(state), player, resource);
  return {};
}

Step botMove(GameState& state, const SimOptions& options, CheckMode mode, RandomSource& random,
             engine::Clock& clock, double& decisionSeconds) {
  // Every bot reads the game's one difficulty; a seat of its own level is
  // played by setting it for that seat's decision only.
  const std::optional<int> tableLevel = state.botDifficulty;
  state.botDifficulty = seatDifficulty(options, state.currentPlayer);
  const auto start = WallClock::now();
  const BotDecision decision = decideBotTurn(state, random);
  decisionSeconds += since(start);
  state.botDifficulty = tableLevel;
  Step step;
  step.decided = true;
  if (!decision.command) {
    step.stall = "no command in phase " + state.phase;
    return step;
  }
  step.fallback = decision.fallback;
  step.rolled = decision.command->type == "roll";
  const auto& type = decision.command->type;
  step.unit = decision.command->unitId || type == "placeArmy" || type == "placeFleet";
  if (options.trace)
    step.traced = "p" + std::to_string(state.currentPlayer) + " " + state.phase + " " +
                  boost::json::serialize(writeJson(*decision.command));
  const CommandCheck check(state, mode);
  applyBotCommandInPlace(state, *decision.command, random, clock);
  switch (check.after(state)) {
    case Verdict::Changed: break;
    case Verdict::Unchanged:
      step.stall = decision.command->type + " changed nothing in phase " + state.phase;
      break;
    case Verdict::Unsure: step.unsure = true; break;
  }
  return step;
}

// The lines `after`'s log holds past `before`'s: the log keeps only its last
// lines, so the two are lined up on their longest overlap.
void traceNewLog(const SharedList<std::string>& before, const SharedList<std::string>& after, std::string& out) {
  std::size_t shift = 0;  // lines dropped from the front
  const auto overlaps = [&](std::size_t s) {
    for (std::size_t i = 0; i + s < before.size() && i < after.size(); ++i)
      if (after[i] != before[i + s]) return false;
    return true;
  };
  while (shift < before.size() && !overlaps(shift)) ++shift;
  for (std::size_t i = before.size() - shift; i < after.size(); ++i) out += "    | " + after[i] + "\n";
}

// Whether a point can still decide the game and its quiet count; then each
// player's points by source, buildings, units, pieces left, the places it
// could build on now, hand and fish; then where the units of the player to
// move stand, how many moves each has and what each could attack.
void traceStanding(const GameState& state, int turn, std::string& out) {
  std::ostringstream line;
  line << "== turn " << turn << ", p" << state.currentPlayer << " to play";
  if (!pointsCanStillDecide(state)) line << ", no point can decide";
  if (state.quietTurns) line << ", quiet " << *state.quietTurns;
  line << '\n';
  for (const auto& player : state.players) {
    int towns = 0, cities = 0, units = 0;
    for (const auto& vertex : state.vertices)
      if (vertex.owner == player.id) (buildingLevel(vertex) == 2 ? cities : towns) += buildingLevel(vertex) > 0;
    for (const auto& unit : state.units) units += unit.owner == player.id;
    line << "   p" << player.id << ' ' << victoryPoints(state, player.id) << " pts (";
    const char* gap = "";
    for (const auto& source : vpBreakdown(state, player.id).lines) line << std::exchange(gap, " ") << source.id << ':' << source.vp;
    const Pieces& left = player.pieces;
    line << "), " << towns << " towns " << cities << " cities " << units << " units, left " << left.roads << "r "
         << left.towns << "t " << left.cities << "c " << left.maritime << "m " << player.forces.value_or(0)
         << "f, spots " << legalTownPositions(state, player.id).size() << "t "
         << legalRoadPositions(state, player.id).size() << "r " << legalMaritimeEdges(state, player.id).size()
         << "m, hand";
    for (const auto& [resource, amount] : player.resources)
      if (amount > 0) line << ' ' << resource << ':' << amount;
    if (player.fish) line << ", fish " << *player.fish;
    line << '\n';
  }
  for (const auto& unit : state.units) {
    if (unit.owner != state.currentPlayer || !state.expansions.empires) continue;
    const SpotSet moves = legalUnitMoves(state, unit.id);
    const AttackTargets attacks = legalUnitAttacks(state, unit.id);
    line << "     " << unit.kind << " at " << unit.vertexId.value_or(unit.edgeId.value_or("?")) << ": moves "
         << moves.vertices.size() + moves.edges.size() << ", attacks " << attacks.structures.size() << " buildings "
         << attacks.midways.size() << " routes " << attacks.units.size() << " units\n";
  }
  out += line.str();
}

}  // namespace

std::uint64_t hashText(std::string_view text, std::uint64_t hash) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  // Four bytes a round: the same hash, a quarter of the loop's own steps.
  for (; left >= 4; left -= 4, at += 4) {
    hash = (hash ^ at[0]) * kPrime;
    hash = (hash ^ at[1]) * kPrime;
    hash = (hash ^ at[2]) * kPrime;
    hash = (hash ^ at[3]) * kPrime;
  }
  for (; left > 0; --left, ++at) hash = (hash ^ *at) * kPrime;
  return hash;
}

std::string hex64(std::uint64_t value) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return out;
}

std::optional<std::string> validate(const SimOptions& o) {
  if (o.games < 1) return "--games must be at least 1";
  if (o.players < 2 || o.players > 10) return "--players must be between 2 and 10";
  if (o.radius < 1 || o.radius > kMaxBoardRadius) return "--radius must be between 1 and " + std::to_string(kMaxBoardRadius);
  if (o.mode != "random" && o.mode != "classic" && o.mode != "island") return "--mode must be random, classic or island";
  if (o.mode == "island" && !hasSeaModule(o.expansions))
    return "--mode island needs a sea module (Voyagers, Empires fleets or Water & Steam)";
  if (o.vpTarget && *o.vpTarget < 1) return "--vp-target must be at least 1";
  if (o.difficulty < 1 || o.difficulty > 5) return "--difficulty must be between 1 and 5";
  const auto isDoctrine = [](int level) { return level >= 0 && level <= 4; };
  if (o.doctrine && !isDoctrine(*o.doctrine)) return "--doctrine must be between 0 and 4";
  if (!o.seatDoctrine.empty() && static_cast<int>(o.seatDoctrine.size()) != o.players)
    return "--seat-doctrine needs one doctrine per seat";
  if (!std::all_of(o.seatDoctrine.begin(), o.seatDoctrine.end(), isDoctrine))
    return "--seat-doctrine takes doctrines between 0 and 4";
  if (!o.seatDifficulty.empty() && static_cast<int>(o.seatDifficulty.size()) != o.players)
    return "--seat-difficulty needs one level per seat";
  for (int level : o.seatDifficulty)
    if (level < 1 || level > 5) return "--seat-difficulty levels must be between 1 and 5";
  if (o.pieces && *o.pieces != "default" && *o.pieces != "unlimited") return "--pieces must be default or unlimited";
  if (o.forces && (*o.forces < 1 || *o.forces > PieceLimits::kNoLimit))
    return "--forces must be between 1 and " + std::to_string(PieceLimits::kNoLimit);
  if (o.threads < 1) return "--threads must be at least 1";
  if (o.turnCap < 1) return "--turn-cap must be at least 1";
  return std::nullopt;
}

namespace {

// The game played with the given check of each bot command; nullopt when a
// quick check could not tell whether a command changed anything.
std::optional<GameResult> playChecked(const SimOptions& options, int index, CheckMode mode) {
  GameResult out;
  out.index = index;
  out.seed = options.seed + static_cast<std::uint64_t>(index);
  SeededRandom random(out.seed);
  // A game's clock stands still, so its unit and battle ids depend on the seed only.
  FixedClock clock(kGameClockMillis);
  Result<GameState> created = createGame(botSeats(options), gameOptions(options), random);
  if (!created.ok()) {
    out.result = "stalled";
    out.stallReason = created.error();
    return out;
  }
  GameState state = std::move(created).value();
  int commandsThisTurn = 0;
  while (true) {
    if (state.isOver()) {
      out.result = "finished";
      break;
    }
    if (out.turns > options.turnCap) {
      out.result = "capped";
      break;
    }
    std::optional<SharedList<std::string>> logBefore;
    if (options.trace) logBefore = state.log;
    Step step;
    if (state.pendingTrade) step = answerTrade(state, random);
    else if (state.phase == phase::kChooseGold) step = pickGold(state);
    else step = botMove(state, options, mode, random, clock, out.decisionSeconds);
    if (step.unsure) return std::nullopt;
    if (step.decided) ++out.decisions;
    if (!step.stall.empty()) {
      out.result = "stalled";
      out.stallReason = step.stall;
      break;
    }
    if (options.trace) {
      if (step.rolled) traceStanding(state, out.turns + 1, out.trace);
      if (!step.traced.empty()) out.trace += "  " + step.traced + "\n";
      traceNewLog(*logBefore, state.log, out.trace);
    }
    if (step.fallback) ++out.fallbacks;
    ++out.commands;
    if (step.unit) ++out.unitCommands;
    if (step.rolled) {
      ++out.turns;
      commandsThisTurn = 0;
    } else if (++commandsThisTurn > options.commandsPerTurnCap) {
      out.result = "stalled";
      out.stallReason = "more than " + std::to_string(options.commandsPerTurnCap) + " commands in one turn";
      break;
    }
  }
  out.winner = state.winner;
  for (const auto& player : state.players) out.points.push_back(victoryPoints(state, player.id));
  // The hash of the state's JSON text, written without building the document.
  std::string text;
  appendJsonText(state, text);
  out.stateHash = hashText(text);
  return out;
}

}  // namespace

GameResult playGame(const SimOptions& options, int index) {
  // The game is seeded and its clock stands still, so playing it again with
  // full checks gives the same commands up to the one a quick check missed.
  if (auto quick = playChecked(options, index, CheckMode::Quick)) return *std::move(quick);
  return *playChecked(options, index, CheckMode::Full);
}

BatchResult runBatch(const SimOptions& options, const std::function<void(int)>& progress) {
  BatchResult batch;
  batch.games.resize(static_cast<std::size_t>(options.games));
  const auto start = WallClock::now();
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::mutex reporting;
  const auto work = [&] {
    for (int i = next++; i < options.games; i = next++) {
      batch.games[static_cast<std::size_t>(i)] = playGame(options, i);
      const int finished = ++done;
      if (progress) {
        std::lock_guard lock(reporting);
        progress(finished);
      }
    }
  };
  const int threads = std::min(options.threads, options.games);
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();
  batch.seconds = since(start);
  // In game order, so that the signature does not depend on the threads.
  std::uint64_t signature = hashText("brennix-sim");
  for (const auto& game : batch.games) signature = hashText(hex64(game.stateHash) + game.result, signature);
  batch.signature = signature;
  return batch;
}

}  // namespace brennix::sim
