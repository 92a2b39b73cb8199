// Writes the engine targets' seeds from the kept states of the seeded bot
// games: for each game the first moves of their kind its bots made (those
// of its expansions, and one of the base game's), as actions and bot
// commands in the targets' typed form and one as raw text; the base game's
// moves as raw text; the person's own Water & Steam actions; for each
// expansion its game's last state, and a state and the one after it for the
// reader; and each game's options. Run from a sanitizer build:
//   build/sanitize/fuzz/brennix_fuzz_seeds fuzz/corpus
// It replaces the files it wrote before (named "bot-…") and keeps the rest.
#include <boost/json.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

#include "action_dispatch.hpp"
#include "bot_command.hpp"
#include "bot_player.hpp"
#include "game_state_json.hpp"
#include "support/fuzz_input.hpp"
#include "support/seeded_games.hpp"
#include "support/typed_input.hpp"

namespace {

using namespace brennix;
using namespace brennix::fuzz;
namespace json = boost::json;
namespace fs = std::filesystem;

// Every first move of its kind that only the game's expansions have, and
// one of the base game's.
constexpr std::size_t kOtherMovesPerGame = 1;
constexpr std::size_t kStructured = 1;  // any mode pick but the raw one
// The games of one expansion each: their documents seed the document targets.
const std::set<std::string_view> kOwnGames{"voyagers", "cities-guards", "lakes-markets", "empires", "water-steam"};

// The commands only an expansion's game gives.
bool isExpansionCommand(std::string_view type) {
  static const std::set<std::string_view> base{"roll",       "placeTown",    "placeRoad",          "upgradeCity",
                                               "moveBandit", "buyDevCard",   "chooseBanditTarget", "playGuard",
                                               "playAction", "proposeTrade", "resolveActionPick",  "bankTrade",
                                               "endTurn"};
  return !base.contains(type);
}

// The person's action for a bot's command: the same operation under the
// dispatcher's name, or none for a command no person sends.
std::optional<TypedAction> asAction(const engine::GameState& state, const json::object& command) {
  static const std::map<std::string, std::string> renamed{
      {"roll", "rollDice"},
      {"playAction", "playActionCard"},
      {"playProgress", "playProgressCard"},
      {"destroyMidway", "destroyEnemyMidway"},
      {"conquerMidway", "conquerEnemyMidway"},
      {"tradeFishResource", "tradeFishForResource"},
      {"placeArmy", "placeUnit"},
      {"placeFleet", "placeUnit"}};
  std::string type(command.at("type").as_string());
  json::object payload = command;
  payload.erase("type");
  if (type == "placeArmy" || type == "placeFleet") payload["kind"] = type == "placeArmy" ? "army" : "fleet";
  if (state.phase == engine::phase::kChooseBanditPirate && (type == "moveBandit" || type == "movePirate"))
    return TypedAction{type == "moveBandit" ? "chooseBandit" : "choosePirate", {}};
  if (const auto it = renamed.find(type); it != renamed.end()) type = it->second;
  if (!engine::isGameActionType(type)) return std::nullopt;
  for (auto it = payload.begin(); it != payload.end();) it = it->value().is_null() ? payload.erase(it) : std::next(it);
  return TypedAction{type, std::move(payload)};
}

void write(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write a seed", path.string());
}

// The input that picks the kept state and gives the move: typed by the
// picks, or raw text without them.
std::string typedOrRaw(std::size_t game, const std::optional<Picks>& picks, const std::string& raw) {
  const std::string head(1, static_cast<char>(game));
  if (picks) {
    Picks all{{kStructured, kRawOneIn}};
    all.insert(all.end(), picks->begin(), picks->end());
    return head + choiceBytes(all);
  }
  return head + raw + choiceBytes({{0, kRawOneIn}});
}

std::string fileName(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '-';
  return "bot-" + text;
}

// The kept state's move as a bot command and as the person's action.
void writeMove(SeededGames& games, std::size_t at, const std::string& suffix, const fs::path& corpus, bool raw) {
  const engine::GameState& state = games.state(at);
  const engine::BotCommand& command = *games.command(at);
  const json::object commandJson = engine::writeJson(command).as_object();
  const std::string file = fileName(std::string(games.table(at).name) + "-" + state.phase + "-" + command.type + suffix);
  const auto typed = [&](std::optional<Picks> picks) { return raw ? std::nullopt : std::move(picks); };
  write(corpus / "engine_bot_command" / file,
        typedOrRaw(at, typed(botCommandPicks(state, commandJson)), json::serialize(commandJson)));
  if (const auto action = asAction(state, commandJson))
    write(corpus / "engine_action" / file,
          typedOrRaw(at, typed(actionPicks(state, *action)), action->type + "\n" + json::serialize(action->payload)));
}

// A balloon from the mover's town and a railroad while building, the bandit
// sent into the fog after a seven.
void writeSteamActions(SeededGames& games, const std::vector<std::size_t>& kept, const fs::path& corpus) {
  for (const std::size_t at : kept) {
    const engine::GameState& state = games.state(at);
    std::vector<TypedAction> actions;
    if (state.phase == engine::phase::kBuild) {
      for (const auto& corner : state.vertices)
        if (corner.owner == state.currentPlayer) {
          actions.push_back({"placeBalloon", {{"vertexId", corner.id}}});
          break;
        }
      actions.push_back({"buyRailroad", {}});
    } else if (state.phase == engine::phase::kBandit) {
      actions.push_back({"sendBanditToFog", {}});
    }
    for (const auto& action : actions)
      write(corpus / "engine_action" / fileName("water-steam-" + state.phase + "-" + action.type),
            typedOrRaw(at, actionPicks(state, action), action.type + "\n" + json::serialize(action.payload)));
    if (!actions.empty() && state.phase == engine::phase::kBuild) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: brennix_fuzz_seeds <corpus directory>\n";
    return 2;
  }
  const fs::path corpus = argv[1];
  const char* targets[] = {"engine_action", "engine_bot_command", "engine_state", "engine_state_reader", "engine_create_game"};
  for (const char* target : targets) {
    fs::create_directories(corpus / target);
    for (const auto& entry : fs::directory_iterator(corpus / target))
      if (entry.path().filename().string().starts_with("bot-")) fs::remove(entry.path());
  }
  // The games' states as the engine targets keep them.
  SeededGames games(2);
  engine::SeededRandom random(7);
  engine::FixedClock clock(0);
  // Per game: its options, its end for the document targets, and its moves,
  // those of its expansion first, then those while building.
  std::map<std::string, std::vector<std::size_t>> moves;
  for (std::size_t at = 0; at < games.size(); ++at) {
    const GameTable& table = games.table(at);
    if (!moves.contains(table.name))
      write(corpus / "engine_create_game" / fileName(table.name), std::string(table.players) + "\n" + table.options);
    auto& mine = moves[table.name];
    if (games.command(at)) {
      mine.push_back(at);
    } else if (kOwnGames.contains(table.name)) {
      write(corpus / "engine_state" / fileName(std::string(table.name) + "-end.json"), games.text(at));
    }
  }
  std::cerr << games.size() << " kept states\n";
  for (auto& [name, kept] : moves) {
    if (name == "base") {
      // The base game's moves as a guest or the page sends them, for the raw text.
      for (const std::size_t at : kept) writeMove(games, at, "-raw", corpus, /*raw=*/true);
      continue;
    }
    const auto rank = [&](std::size_t at) {
      return isExpansionCommand(games.command(at)->type) ? 0 : games.state(at).phase == engine::phase::kBuild ? 1 : 2;
    };
    std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    const auto own = std::count_if(kept.begin(), kept.end(), [&](std::size_t at) { return rank(at) == 0; });
    kept.resize(std::min(kept.size(), static_cast<std::size_t>(own) + kOtherMovesPerGame));
    for (const std::size_t at : kept) writeMove(games, at, "", corpus, /*raw=*/false);
    // The game's first move of its own as raw text too.
    writeMove(games, kept.front(), "-raw", corpus, /*raw=*/true);
    // The person's own Water & Steam actions, which no bot takes.
    if (name == "water-steam") writeSteamActions(games, kept, corpus);
    // The reader gets the state before the game's first expansion move (while
    // building, when there is one), and the one after it.
    auto firstOwn = std::find_if(kept.begin(), kept.end(), [&](std::size_t at) {
      return rank(at) == 0 && games.state(at).phase == engine::phase::kBuild;
    });
    if (firstOwn == kept.end()) firstOwn = std::find_if(kept.begin(), kept.end(), [&](std::size_t at) { return rank(at) == 0; });
    if (!kOwnGames.contains(name) || firstOwn == kept.end()) continue;
    const std::size_t first = *firstOwn;
    const engine::GameState after = engine::applyBotCommand(games.state(first), *games.command(first), random, clock);
    write(corpus / "engine_state_reader" / fileName(name + "-" + games.command(first)->type + ".txt"),
          games.text(first) + "\n" + engine::printGameState(after));
  }
  return 0;
}
