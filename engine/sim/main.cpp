// brennix-sim: plays seeded games between bots and prints each game's
// result, a summary and the behaviour signature (a hash of every final
// state), so that a change of engine behaviour shows up as a new signature.
#include <algorithm>
#include <boost/json.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "simulator.hpp"
#include "soak.hpp"

namespace {

using brennix::sim::BatchResult;
using brennix::sim::GameResult;
using brennix::sim::SimOptions;
namespace json = boost::json;

// Raw string, so the text prints exactly as laid out here. The defaults and ranges in it are typed
// by hand, not read from SimOptions or validate, so a change there has to be repeated here.
constexpr std::string_view kUsage = R"(Usage: brennix-sim [options]

Plays whole games between bots, from a seed, and prints each game's result,
a summary and the behaviour signature (a hash of every game's final state).

  --games N              games to play (default 100)
  --seed S               seed of the first game; game i uses S + i (default 1)
  --players P            seats, all bots, 2..10 (default 4)
  --radius R             board radius (default 2)
  --mode M               board: random, classic or island (default random;
                         island needs a sea module)
  --vp-target T          points that win (default: the rules' target)
  --difficulty D         every bot's level, 1 Novice .. 5 Master (default 3)
  --seat-difficulty L    one level per seat, such as 5,1,1,1
  --expansions LIST      expansions to switch on, comma-separated; only those
                         whose rules the engine holds are accepted
  --doctrine D           every bot's army doctrine, 0 Passive .. 4 Exterminate
                         (default: the table's, 0)
  --seat-doctrine L      one doctrine per seat, such as 4,0,0,0
  --deathmatch           a Deathmatch game, as the set-up screen makes it:
                         points do not win; unlimited pieces, 20 forces and
                         the table's doctrine 4 unless the options below or
                         the doctrines say otherwise
  --pieces P             piece limits: default, or unlimited (999 of every
                         piece and card, an unlimited bank, 20 forces in a
                         Deathmatch and 10 otherwise)
  --forces N             armies and fleets each player may build, 1..999
  --turn-cap N           a game running longer is reported "capped" (default 500)
  --threads T            games played at once; 0 for every core (default 1)
  --soak N               instead of games, apply N random actions (bot commands,
                         moves from the legal sets and nonsense) to seeded
                         games of every board size and expansion set, checking
                         the game document's invariants after each; --seed
                         and --threads apply
  --json                 one JSON line per game and a summary line
  --trace                every game's play on standard error, game by game:
                         each command, the log lines it added, and at each
                         roll every player's points, buildings, units and hand
  --quiet                no progress lines on standard error
  --help                 this text

A game ends "finished" (someone won), "stalled" (a bot had no command, its
command changed nothing, or a turn never ended) or "capped". The exit status
is 0 when every game finished, 1 otherwise, 2 for bad options.
)";

// Expansions by flag name, and whether the engine holds their rules yet.
struct ExpansionSwitch {
  std::string_view name;
  // A name with false here is still recognised by parse, but refused with its own message rather
  // than as an unknown expansion.
  bool built;
  // Pointer to the member to set, so parse can switch on whatever row it finds with one assignment
  // and no chain of names.
  bool brennix::engine::ExpansionFlags::*flag;
};
// Built on the first call and shared afterwards. Rows are found by name, so their order does not
// matter; an expansion without a row here cannot be switched on from the command line.
const std::vector<ExpansionSwitch>& expansionSwitches() {
  using F = brennix::engine::ExpansionFlags;
  static const std::vector<ExpansionSwitch> table{
      {"voyagers", true, &F::voyagers},        {"citiesGuards", true, &F::citiesGuards},
      {"lakesMarkets", true, &F::lakesMarkets}, {"empires", true, &F::empires},
      {"waterSteam", true, &F::waterSteam},    {"empiresMaritime", true, &F::empiresMaritime},
  };
  return table;
}

// Splits at commas and drops empty parts: "5,,1" gives two parts, and an empty text gives none.
// Spaces are kept, so "a, b" yields " b", which matches no expansion name and does not read as a
// number.
std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in{std::string(text)};
  while (std::getline(in, part, ','))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Succeeds only when the whole text is one number that fits T: "12x", "", "+5" and " 5" fail, as
// does a value out of range. On a failed conversion from_chars leaves out untouched, but for "12x"
// it has already stored 12, so the return value must be checked before out is used.
template <class T>
bool readNumber(std::string_view text, T& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// What parse hands to main. A non-empty error means that the options must not be used, and an
// engaged soak means that random actions are run instead of a batch of games.
struct Cli {
  SimOptions options;
  std::optional<long> soak;
  bool json = false;
  bool quiet = false;
  bool help = false;
  std::string error;
};

Cli parse(int argc, char** argv) {
  Cli cli;
  SimOptions& o = cli.options;
  // Stops after the first option that sets an error. Main looks at help before error, so "--help
  // --bogus" prints the usage text with status 0, while "--bogus --help" never reaches --help and
  // ends with status 2.
  for (int i = 1; i < argc && cli.error.empty(); ++i) {
    const std::string_view arg = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read it as an option
    // too. It must run at most once per option. Whatever comes next is taken, even if it begins
    // with a dash, which lets a negative number through to the number check.
    const auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) {
        cli.error = std::string(arg) + " needs a value";
        return {};
      }
      return argv[++i];
    };
    // Generic, so that readNumber parses for the type of the field it is given and applies that
    // type's range. The error test comes first so that a missing value keeps its "needs a value"
    // message instead of also being reported as a bad number.
    const auto number = [&](auto& out) {
      const std::string_view text = value();
      if (cli.error.empty() && !readNumber(text, out))
        cli.error = std::string(arg) + " needs a whole number, not \"" + std::string(text) + "\"";
    };
    if (arg == "--help" || arg == "-h") cli.help = true;
    else if (arg == "--json") cli.json = true;
    else if (arg == "--quiet") cli.quiet = true;
    else if (arg == "--trace") o.trace = true;
    else if (arg == "--games") number(o.games);
    else if (arg == "--seed") number(o.seed);
    else if (arg == "--players") number(o.players);
    else if (arg == "--radius") number(o.radius);
    else if (arg == "--turn-cap") number(o.turnCap);
    else if (arg == "--difficulty") number(o.difficulty);
    else if (arg == "--mode") o.mode = std::string(value());
    else if (arg == "--deathmatch") o.deathmatch = true;
    else if (arg == "--pieces") o.pieces = std::string(value());
    else if (arg == "--forces") {
      // Read through a local and assigned even after a failed read. That value is not played with:
      // the error is set by then, so the loop ends and main leaves before any game starts.
      int forces = 0;
      number(forces);
      o.forces = forces;
    }
    else if (arg == "--doctrine") {
      int level = 0;
      number(level);
      o.doctrine = level;
    } else if (arg == "--seat-doctrine") {
      // With no value given the list is empty, the loop does not run and the "needs a value" error
      // stands. A bad entry does not end this inner loop, but the error it sets ends the outer
      // one.
      for (const auto& level : splitList(value())) {
        int parsed = 0;
        if (!readNumber(std::string_view(level), parsed)) cli.error = "--seat-doctrine takes doctrines such as 4,0,0,0";
        o.seatDoctrine.push_back(parsed);
      }
    }
    else if (arg == "--soak") {
      long actions = 0;
      number(actions);
      // Tests the error first, because after a failed read actions may still be 0 and this message
      // would replace the more exact one from number.
      if (cli.error.empty() && actions < 1) cli.error = "--soak needs at least 1 action";
      cli.soak = actions;
    }
    else if (arg == "--vp-target") {
      int target = 0;
      number(target);
      o.vpTarget = target;
    } else if (arg == "--threads") {
      number(o.threads);
      // Resolved here rather than later, so the summary reports the real number of threads.
      // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
      if (o.threads == 0) o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    } else if (arg == "--seat-difficulty") {
      for (const auto& level : splitList(value())) {
        int parsed = 0;
        if (!readNumber(std::string_view(level), parsed)) cli.error = "--seat-difficulty takes levels such as 5,1,1,1";
        o.seatDifficulty.push_back(parsed);
      }
    } else if (arg == "--expansions") {
      // The loop runs through the whole list even after a refused name, so with several bad names
      // the last one is reported.
      for (const auto& name : splitList(value())) {
        const auto& table = expansionSwitches();
        const auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.name == name; });
        if (it == table.end()) cli.error = "unknown expansion \"" + name + "\"";
        else if (!it->built) cli.error = "the " + name + " rules are not part of the engine yet";
        else o.expansions.*(it->flag) = true;
      }
    } else {
      cli.error = "unknown option " + std::string(arg);
    }
  }
  // Checks the options as a set, once all are read, since their order on the command line is free.
  // Skipped for --help, so the usage text shows whatever the other options hold. A soak run passes
  // through this check as well.
  if (cli.error.empty() && !cli.help)
    if (auto problem = brennix::sim::validate(o)) cli.error = *problem;
  return cli;
}

// Null rather than a number when nobody won, because 0 is a real seat.
json::value winnerJson(const GameResult& game) {
  return game.winner ? json::value(*game.winner) : json::value(nullptr);
}

json::object gameJson(const GameResult& game) {
  json::array points;
  for (int p : game.points) points.emplace_back(p);
  json::object line{{"game", game.index},        {"seed", game.seed},         {"result", game.result},
                    {"winner", winnerJson(game)}, {"turns", game.turns},       {"commands", game.commands},
                    {"decisions", game.decisions}, {"fallbacks", game.fallbacks}, {"points", std::move(points)},
                    {"stateHash", brennix::sim::hex64(game.stateHash)}};
  // Present only when there is a reason, so readers of the JSON lines must treat the key as
  // optional.
  if (!game.stallReason.empty()) line["stallReason"] = game.stallReason;
  return line;
}

// Wilson's 95 % interval of a share.
std::pair<double, double> interval(int wins, int games) {
  // No games would mean dividing by zero below.
  if (games == 0) return {0, 0};
  const double z = 1.96, n = games, p = wins / n;
  // For 25 wins in 100 games p is 0.25, centre comes to about 0.259 and half to about 0.084, which
  // gives 0.1755 to 0.3430. The centre is pulled from p towards one half, more strongly the fewer
  // the games.
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  // With no wins centre and half are equal in theory, and with only wins their sum is 1, so
  // rounding could push an end just outside 0..1.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Four decimals: 0.25925 and its neighbours become 0.2592 or 0.2593, and a share keeps two
// decimals as a percentage.
double round4(double x) { return std::round(x * 10000) / 10000; }

json::object summaryJson(const SimOptions& o, const BatchResult& batch) {
  int finished = 0, stalled = 0, capped = 0, fallbacks = 0;
  long turns = 0, decisions = 0;
  double decisionSeconds = 0;
  std::vector<int> wins(static_cast<std::size_t>(o.players), 0);
  for (const auto& game : batch.games) {
    if (game.result == "finished") {
      ++finished;
      // Only finished games add their turns, so averageTurns is not drawn towards the turn cap by
      // games that were cut off.
      turns += game.turns;
    } else if (game.result == "capped") {
      ++capped;
    } else {
      // Any result other than "finished" and "capped" is counted here, so a new result name would
      // show up as stalled until it gets its own branch.
      ++stalled;
    }
    fallbacks += game.fallbacks;
    decisions += game.decisions;
    // Summed over the games and used in place of batch.seconds for decisionsPerSecond, so that
    // figure leaves out the time spent outside decisions.
    decisionSeconds += game.decisionSeconds;
    // The range test guards the index into wins, which has one entry per seat.
    if (game.winner && *game.winner >= 0 && *game.winner < o.players) ++wins[static_cast<std::size_t>(*game.winner)];
  }
  json::array winsBySeat, shares;
  for (int seat = 0; seat < o.players; ++seat) {
    const int w = wins[static_cast<std::size_t>(seat)];
    winsBySeat.emplace_back(w);
    // The sample is the finished games, not all games: 3 wins with 10 finished out of 12 is a
    // share of 0.3.
    const auto [low, high] = interval(w, finished);
    json::object share{{"seat", seat},
                       {"share", round4(finished ? static_cast<double>(w) / finished : 0)},
                       {"low95", round4(low)},
                       {"high95", round4(high)}};
    // Indexed by seat without a check, so a non-empty list must hold a level for each player.
    if (!o.seatDifficulty.empty()) share["difficulty"] = o.seatDifficulty[static_cast<std::size_t>(seat)];
    shares.emplace_back(std::move(share));
  }
  // Keeps the rate below finite when a batch takes no measurable time; the "seconds" entry still
  // reports the measured value.
  const double seconds = std::max(batch.seconds, 1e-9);
  // printTable and main read these entries by key with at(), which throws if the key is missing,
  // so a renamed key must be changed there too.
  return json::object{
      {"summary", true},
      {"games", static_cast<int>(batch.games.size())},
      {"finished", finished},
      {"stalled", stalled},
      {"capped", capped},
      {"fallbacks", fallbacks},
      {"averageTurns", round4(finished ? static_cast<double>(turns) / finished : 0)},
      {"winsBySeat", std::move(winsBySeat)},
      {"winShareBySeat", std::move(shares)},
      {"threads", o.threads},
      {"seconds", round4(batch.seconds)},
      {"gamesPerSecond", round4(static_cast<double>(batch.games.size()) / seconds)},
      {"decisions", decisions},
      {"decisionsPerSecond", round4(decisionSeconds > 0 ? static_cast<double>(decisions) / decisionSeconds : 0)},
      {"signature", brennix::sim::hex64(batch.signature)},
  };
}

void printTable(const SimOptions& o, const BatchResult& batch, const json::object& summary) {
  std::printf("%6s %20s %-9s %6s %6s %9s  %s\n", "game", "seed", "result", "winner", "turns", "commands", "points");
  for (const auto& game : batch.games) {
    std::string points;
    for (int p : game.points) points += (points.empty() ? "" : " ") + std::to_string(p);
    const std::string winner = game.winner ? std::to_string(*game.winner) : "-";
    // The cast matches %llu whatever integer type the seed has on the platform.
    std::printf("%6d %20llu %-9s %6s %6d %9ld  %s%s%s\n", game.index, static_cast<unsigned long long>(game.seed),
                game.result.c_str(), winner.c_str(), game.turns, game.commands, points.c_str(),
                game.stallReason.empty() ? "" : "  — ", game.stallReason.c_str());
  }
  // Takes the figures from the summary document, so the table shows the same rounded values as
  // --json. Each call returns a temporary string that lives until the printf around it has
  // returned, which is what makes passing its c_str() valid.
  const auto num = [&](std::string_view key) { return json::serialize(summary.at(key)); };
  std::printf("\ngames %s: finished %s, stalled %s, capped %s; fallbacks %s\n", num("games").c_str(),
              num("finished").c_str(), num("stalled").c_str(), num("capped").c_str(), num("fallbacks").c_str());
  std::printf("average turns %s\n", num("averageTurns").c_str());
  std::printf("wins by seat:");
  for (const auto& share : summary.at("winShareBySeat").as_array()) {
    const auto& s = share.as_object();
    // The seat number is read back from the share and used as the index into winsBySeat; both
    // arrays were filled in the same loop, in seat order.
    const int seat = static_cast<int>(s.at("seat").as_int64());
    std::printf("  %d: %s (%.1f%%, 95%% %.1f–%.1f%%)", seat,
                json::serialize(summary.at("winsBySeat").as_array()[static_cast<std::size_t>(seat)]).c_str(),
                100 * s.at("share").to_number<double>(), 100 * s.at("low95").to_number<double>(),
                100 * s.at("high95").to_number<double>());
  }
  std::printf("\n%s games/s on %d thread%s, %s decisions/s\n", num("gamesPerSecond").c_str(), o.threads,
              o.threads == 1 ? "" : "s", num("decisionsPerSecond").c_str());
  std::printf("signature %s\n", summary.at("signature").as_string().c_str());
}

// Requires cli.soak to be set. Only the action count, the seed and the threads are handed on; the
// other game options have no effect here. Returns the exit status: 1 when an invariant broke,
// otherwise 0.
int soak(const Cli& cli) {
  brennix::sim::SoakOptions options;
  options.actions = *cli.soak;
  options.seed = cli.options.seed;
  options.threads = cli.options.threads;
  const brennix::sim::SoakResult result = brennix::sim::runSoak(options);
  std::printf("soak: %ld actions (%ld changed the state, the rest were refused) over %ld games, %ld of them to the end\n",
              result.actions, result.changed, result.games, result.finished);
  std::printf("%.1f s on %d thread%s, %.0f actions/s\n", result.seconds, options.threads, options.threads == 1 ? "" : "s",
              result.actions / std::max(result.seconds, 1e-9));
  if (result.breach) {
    std::printf("invariant broken: %s\n", result.breach->c_str());
    return 1;
  }
  std::printf("every invariant held\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Cli cli = parse(argc, argv);
  if (cli.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!cli.error.empty()) {
    std::cerr << "brennix-sim: " << cli.error << "\n(see --help)\n";
    return 2;
  }
  const SimOptions& o = cli.options;
  if (cli.soak) return soak(cli);
  // About ten progress lines: 250 games report every 25. With 105 games the step is 10, and the
  // test for the last game adds a line at 105.
  const int every = std::max(1, o.games / 10);
  const bool showProgress = !cli.quiet && o.games >= 100;
  const BatchResult batch = brennix::sim::runBatch(o, [&](int done) {
    if (showProgress && (done % every == 0 || done == o.games))
      std::fprintf(stderr, "brennix-sim: %d/%d games\n", done, o.games);
  });
  // Traces are printed after the whole batch, in the order of batch.games, so games played at once
  // do not mix their lines. Standard error keeps them out of the JSON on standard output.
  for (const auto& game : batch.games)
    if (o.trace) std::cerr << "# game " << game.index << ", seed " << game.seed << '\n' << game.trace;
  const json::object summary = summaryJson(o, batch);
  if (cli.json) {
    for (const auto& game : batch.games) std::cout << json::serialize(gameJson(game)) << '\n';
    std::cout << json::serialize(summary) << '\n';
  } else {
    printTable(o, batch, summary);
  }
  // A single stalled or capped game makes the status 1, so a script can rely on it without reading
  // the output. as_int64 fits because finished was stored from an int.
  const bool allFinished = summary.at("finished").as_int64() == static_cast<std::int64_t>(batch.games.size());
  return allFinished ? 0 : 1;
}
