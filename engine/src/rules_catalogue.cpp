/*
 * Holds the fixed tables of the game and the calculations that rest on its options and on how
 * players stand. The tables are built on first use and returned by reference, so callers share one
 * copy. Options arrive as JSON, pass through the lenient readers into ExpansionFlags and are
 * normalised, after which helpers derive resources, label and targets from the flags. For the
 * bots, pickScoredIndex turns a list of scores and a difficulty into one choice, while the threat
 * and pressure functions weigh the players against each other from the game state.
 */
#include "rules_catalogue.hpp"

#include <array>
#include <boost/json.hpp>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "board_geometry.hpp"

namespace brennix::engine {

const std::vector<ExpansionInfo>& expansionCatalogue() {
  // Must come before `catalogue`, whose entries fetch their text from here while being built; the
  // keys have to match the ids there.
  static const KeyedList<std::string_view> rules{
    {"voyagers", R"txt(Sea hexes surround the island. Maritime routes (cost 🌲🐑) go on edges touching water and count toward Longest Route. Gold fields (🪙) let you choose any resource. A pirate may block maritime routes.)txt"},
    {"citiesGuards", R"txt(Cities produce commodities: 🌲→📜 paper, 🐑→🧵 cloth, ⛰️→🪙 coin. Improve cities on 3 tracks. Guards defend against raiders and can chase the bandit. Progress cards from the event die.)txt"},
    {"lakesMarkets", R"txt(Lake hexes (🐟) produce fish. Spend fish: 2 = resource, 3 = free road, 5 = move bandit, 7 = 1 VP. Harbor Crown (+2 VP) for 3+ harbors. Friendly bandit skips players with ≤2 visible VP. Gold fields included when this module is on.)txt"},
    {"empires", R"txt(Build armies (3🌾 + 2⛰️). Optional Maritime: fleets (3🌲 + 2⛰️). Optional Shore choice: on coastal midways you may place a road or a maritime route. Units move on friendly roads/maritime routes, block bandit/pirate nearby, and fight with sword/shield/skull dice. Conquer (city→town) or destroy (rubble). One hostile action per turn. Cap: army+fleet ≤ 5 (custom up to 10).)txt"},
    {"waterSteam", R"txt(Steampunk seas: build on pure water. Sea fish hexes and oil fields (some deserts). Fish trades work without Lakes. Balloon scouts (2🛢️ 1🌲 2🐑) — FoW vision only, 1 hex/turn, not a force. Railroad (3⛰️ 2🛢️) places 2 rail road-segments. Optional Fog of War (on by default). With Empires: fleet must attack water cities; army+fleet may share a town; armies embark/disembark land↔sea city only.)txt"},
  };
  static const std::vector<ExpansionInfo> catalogue{
      {"voyagers", "Voyagers", "Sea, maritime routes, gold", true, true, std::nullopt, rules.get("voyagers")},
      {"citiesGuards", "Cities & Guards", "Commodities, guards, raiders", false, false, std::nullopt,
       rules.get("citiesGuards")},
      {"lakesMarkets", "Lakes & Markets", "Fish lakes, fish trades, gold", false, true, std::nullopt,
       rules.get("lakesMarkets")},
      {"empires", "Empires", "Armies, conquest, zones of control", false, false, 13, rules.get("empires")},
      {"waterSteam", "Water & Steam", "Sea towns, oil, balloons, rails, fog", true, false, std::nullopt,
       rules.get("waterSteam")},
  };
  return catalogue;
}

namespace {

// One body serves both constant and changeable flags: the return type follows the argument, so
// constant flags yield a pointer to const. An unknown name gives null, which callers must test.
template <class Flags>
auto flagNamed(Flags& flags, std::string_view id) -> decltype(&flags.voyagers) {
  for (const auto& [name, flag] : kExpansionFlagNames)
    if (id == name) return &(flags.*flag);
  return nullptr;
}

}  // namespace

ExpansionFlags defaultExpansionFlags() { return {}; }

FogOptions defaultFogOptions(const ExpansionFlags& flags) {
  const bool on = flags.waterSteam;
  // The switches follow Water & Steam together, so without it fog starts fully off.
  return {on, on, on, on, {}};
}

const std::vector<ActionCardInfo>& actionCardCatalogue() {
  static const std::vector<ActionCardInfo> catalogue{
      {"guard", "Guard", "⚔️", true, "Move the bandit and steal a card. Counts toward Largest Force."},
      {"victory", "Victory Point", "🏆", false, "Worth +1 VP. Kept hidden until you win."},
      {"levy", "Levy", "📢", true, "Name a resource. Take all of that type from every other player."},
      {"bounty", "Bounty", "🎁", true, "Take any 2 resources from the bank."},
      {"trailblaze", "Trailblaze", "🛤️", true, "Place 2 free roads (or maritime routes)."},
  };
  return catalogue;
}

const std::vector<ProgressCardInfo>& progressCardCatalogue() {
  static const std::vector<ProgressCardInfo> catalogue{
      {"warehouse", "Warehouse", "📦", "trade", "Take 2 resources of your choice from the bank."},
      {"gift", "Gift", "🎀", "trade", "Take 1 of each resource from the bank."},
      {"caravan", "Caravan", "🐪", "trade", "Take 2 of one resource from the bank."},
      {"edict", "Edict", "📜", "politics", "Move the bandit."},
      {"intrigue", "Intrigue", "🕵️", "politics", "Steal 1 random card from the player with the most cards."},
      {"muster", "Muster", "📯", "politics", "Activate one of your guards for free."},
      {"invention", "Invention", "💡", "science", "Take 2 resources of your choice from the bank."},
      {"survey", "Survey", "🗺️", "science", "Place 1 free road or maritime route."},
      {"scholar", "Scholar", "📚", "science", "Worth +1 VP."},
  };
  return catalogue;
}

const std::vector<std::string>& baseResources() {
  static const std::vector<std::string> resources{"wood", "brick", "sheep", "grain", "ore"};
  return resources;
}

const KeyedList<std::string>& terrainColors() {
  static const KeyedList<std::string> colors{
      {"wood", "#3b7d3b"}, {"brick", "#b4533b"}, {"sheep", "#86c267"}, {"grain", "#d9b441"},
      {"ore", "#8a8d8f"},  {"oil", "#3f3f46"},   {"desert", "#d8c9a3"}, {"sea", "#1e3a5f"},
      {"gold", "#d4a017"}, {"fish", "#0ea5e9"}};
  return colors;
}

const std::vector<std::string>& playerPalette() {
  static const std::vector<std::string> palette{"#dc2626", "#2563eb", "#f8fafc", "#ea580c", "#ec4899",
                                                "#059669", "#7c3aed", "#ca8a04", "#0e7490", "#a16207"};
  return palette;
}


// 18 tokens: 2 and 12 once, the other numbers twice, and no 7.
const std::vector<int>& numberTokenBag() {
  static const std::vector<int> bag{2, 3, 3, 4, 4, 5, 5, 6, 6, 8, 8, 9, 9, 10, 10, 11, 11, 12};
  return bag;
}

const std::vector<int>& numberTokenValues() {
  static const std::vector<int> values{2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
  return values;
}

const Prices& prices() {
  // The rows carry no names and fill Prices in the order its members are declared, so moving or
  // inserting a row would hand prices to the wrong item. The row of 3 grain and 2 ore, for
  // example, is the army price quoted in the Empires rules above.
  static const Prices table{
      {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}},
      {{"grain", 2}, {"ore", 3}},
      {{"wood", 1}, {"brick", 1}},
      {{"sheep", 1}, {"grain", 1}, {"ore", 1}},
      {{"wood", 1}, {"sheep", 1}},
      {{"oil", 2}, {"wood", 1}, {"sheep", 2}},
      {{"ore", 3}, {"oil", 2}},
      {{"sheep", 1}, {"ore", 1}},
      {{"sheep", 1}, {"ore", 2}},
      {{"sheep", 1}, {"ore", 1}},
      {{"grain", 3}, {"ore", 2}},
      {{"wood", 3}, {"ore", 2}},
  };
  return table;
}

const std::vector<FishBenefit>& fishBenefits() {
  static const std::vector<FishBenefit> benefits{
      {"resource", 2, "1 Resource", "🔄"},
      {"road", 3, "1 Road", "🛣️"},
      {"moveBandit", 5, "Move Bandit", "🏴"},
      {"vp", 7, "1 VP", "⭐"},
  };
  return benefits;
}

const std::vector<DifficultyLevel>& difficultyLevels() {
  static const std::vector<DifficultyLevel> levels{
      {1, "Novice", "Often picks weak options — easy to beat"},
      {2, "Casual", "Frequent slips; still mostly sensible"},
      {3, "Standard", "Mix of best and second-best choices"},
      {4, "Sharp", "Usually optimal; rare mistakes"},
      {5, "Master", "Always takes the best scored decision"},
  };
  return levels;
}

ExpansionFlags normalizeExpansions(ExpansionFlags flags) {
  // Either sub-option means nothing without Empires, so it switches Empires on. Running this twice
  // changes nothing more.
  if (flags.empiresMaritime || flags.empiresShoreChoice) flags.empires = true;
  return flags;
}

ExpansionFlags normalizeExpansions(const boost::json::value& options) {
  ExpansionFlags flags;
  const auto* object = options.if_object();
  // Anything but a JSON object counts as no options at all and gives the defaults.
  if (!object) return flags;
  if (const auto* given = object->if_contains("expansions"); given && given->is_object()) {
    for (const auto& member : given->get_object()) {
      // A known name sets its flag by the loose truth rules of readAsBoolean; an unknown one is
      // kept with its value in `extra` rather than dropped.
      if (bool* flag = flagNamed(flags, member.key())) *flag = readAsBoolean(member.value());
      else flags.extra.emplace(member.key(), member.value());
    }
  } else if (const auto* legacy = object->if_contains("expansion"); legacy && legacy->is_string()) {
    // The single-name form is read only when "expansions" is absent or not an object. A name that
    // matches no flag is ignored.
    if (bool* flag = flagNamed(flags, legacy->get_string())) *flag = true;
  }
  // Normalising comes last, so that a sub-option given alone still brings Empires with it.
  return normalizeExpansions(std::move(flags));
}

bool hasExpansion(const ExpansionFlags& flags, std::string_view id) {
  // An unknown id counts as switched off.
  const bool* flag = flagNamed(flags, id);
  return flag && *flag;
}

// Normalising only adds Empires itself, which carries no sea.
bool hasSeaModule(const ExpansionFlags& flags) { return flags.voyagers || flags.empiresMaritime || flags.waterSteam; }

bool hasGoldModule(const ExpansionFlags& flags) { return flags.voyagers || flags.lakesMarkets; }

// Several expansions can be on at once but only one label is given, so the order of the tests
// decides: Empires with Voyagers is "empires".
std::string expansionLabel(const ExpansionFlags& flags) {
  if (flags.empires) return "empires";
  if (flags.waterSteam) return "waterSteam";
  if (flags.voyagers) return "voyagers";
  if (flags.citiesGuards) return "citiesGuards";
  if (flags.lakesMarkets) return "lakesMarkets";
  return "base";
}

int defaultVpTarget(const ExpansionFlags& flags) { return flags.empires ? 13 : 10; }

const std::vector<std::string>& activeResources(const ExpansionFlags& flags) {
  // Built once from the base list with oil at the end, so the base resources keep their positions
  // in both lists.
  static const std::vector<std::string> withOil = [] {
    std::vector<std::string> resources = baseResources();
    resources.emplace_back("oil");
    return resources;
  }();
  return flags.waterSteam ? withOil : baseResources();
}

// Null, false and blank text read as 0 and true as 1; objects, lists and text that is not wholly a
// number give NaN, which callers must expect.
double readAsNumber(const boost::json::value& value) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (value.is_null()) return 0;
  if (const auto* b = value.if_bool()) return *b ? 1 : 0;
  if (value.is_number()) return value.to_number<double>();
  if (const auto* s = value.if_string()) {
    std::string text(s->data(), s->size());
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return 0;
    const auto last = text.find_last_not_of(" \t\n\r\f\v");
    text = text.substr(first, last - first + 1);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end must have been reached: " 12 "
    // gives 12, "12abc" gives NaN.
    return end == text.c_str() + text.size() ? number : kNaN;
  }
  return kNaN;
}

bool readAsBoolean(const boost::json::value& value) {
  if (value.is_null()) return false;
  if (const auto* b = value.if_bool()) return *b;
  // Only the length counts, so the texts "false" and "0" both read as true.
  if (const auto* s = value.if_string()) return !s->empty();
  if (value.is_number()) {
    const double d = value.to_number<double>();
    return d != 0 && !std::isnan(d);
  }
  return true;  // objects and lists
}

int clampDifficulty(double value) {
  if (!std::isfinite(value)) return 3;
  // The inner clamp keeps huge values within what the rounding can turn into a whole number; the
  // outer one then brings the result into 1 to 5, so 9 becomes 5 and -4 becomes 1.
  return static_cast<int>(std::clamp<long long>(roundHalfUp(std::clamp(value, -1e9, 1e9)), 1, 5));
}

// Null reads as 0 and so becomes level 1, while a list reads as NaN and becomes level 3.
int clampDifficulty(const boost::json::value& value) { return clampDifficulty(readAsNumber(value)); }

int gameDifficulty(const GameState& state) {
  return state.botDifficulty ? clampDifficulty(static_cast<double>(*state.botDifficulty)) : 3;
}

// Ranks the best few scores, decides how many of them are in play, and draws one by weight. The
// result is a position in `scores`, or nothing for an empty list. How many random numbers are used
// depends on the level and the number of scores, which matters when a seeded run is to be
// repeated.
std::optional<std::size_t> pickScoredIndex(std::span<const double> scores, int difficulty, RandomSource& random) {
  if (scores.empty()) return std::nullopt;
  const int d = clampDifficulty(static_cast<double>(difficulty));
  // The three tables are indexed by level, 1 to 5; entry 0 is only filler.
  static constexpr int kTake[] = {0, 6, 4, 3, 2, 1};
  static constexpr double kTemperature[] = {0, 0.65, 1.4, 2.8, 8, 25};
  static constexpr double kFlatten[] = {0, 0.55, 0.3, 0.12, 0, 0};
  constexpr std::size_t kMostSlips = 3;
  constexpr std::size_t kMostTaken = 6 + kMostSlips;

  // Only the best few can be drawn: they are kept best first, an equal
  // score behind the earlier one, which is the order a stable sort of all
  // the scores gives them.
  const std::size_t count = scores.size();
  // Levels 1 and 2 may widen their choice by a slip below, so the extra places are ranked in
  // advance: level 1 with 20 scores keeps 6 + 3 = 9, the full size of the arrays.
  const std::size_t kept = std::min<std::size_t>(kTake[d] + (d <= 2 ? kMostSlips : 0), count);
  std::array<std::size_t, kMostTaken> ranked{};
  std::size_t filled = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Once the list is full, a score must beat the last one kept, which it then pushes out.
    if (filled == kept && !(scores[i] > scores[ranked[filled - 1]])) continue;
    std::size_t at = filled < kept ? filled++ : filled - 1;
    // Worse entries shift down one place until the new score fits. With scores 3, 7, 7 and two
    // places the list goes [0], [1, 0], [1, 2]: the second 7 pushes out the 3 but stays behind the
    // first 7.
    for (; at > 0 && scores[i] > scores[ranked[at - 1]]; --at) ranked[at] = ranked[at - 1];
    ranked[at] = i;
  }

  std::size_t take = std::min<std::size_t>(kTake[d], count);
  if ((d == 1 || d == 2) && count > take) {
    const double slip = d == 1 ? 0.5 : 0.28;
    // A slip lets up to three further options in, with a chance of 0.5 at level 1 and 0.28 at
    // level 2.
    if (random.next() < slip) take = std::min(take + kMostSlips, count);
  }
  // Level 5, or a single score, ends here without drawing a random number.
  if (take == 1) return ranked[0];

  std::array<double, kMostTaken> weights{};
  double sum = 0;
  for (std::size_t i = 0; i < take; ++i) {
    // The weight grows with the score and falls with the rank; the floor of 0.05 keeps the root
    // defined and poor scores possible. At level 3, scores 4 and -1 give sqrt(9) = 3 and sqrt(4) *
    // exp(-1 / 2.8), about 1.4.
    weights[i] = std::sqrt(std::max(0.05, scores[ranked[i]] + 5)) *
                 std::exp(-static_cast<double>(i) / kTemperature[d]);
    sum += weights[i];
  }
  if (const double f = kFlatten[d]; f > 0) {
    const double mean = sum / static_cast<double>(take);
    sum = 0;
    // Pulls each weight towards the mean, which evens the odds at levels 1 to 3. At level 3,
    // weights 3 and 1.4 become about 2.9 and 1.5.
    for (std::size_t i = 0; i < take; ++i) sum += (weights[i] = weights[i] * (1 - f) + mean * f);
  }
  // Written as a negation so that a NaN sum also falls back to the best option.
  if (!(sum > 0)) return ranked[0];
  // Walks along the weights until the drawn amount is used up: with weights 3 and 1 a draw of 0.8
  // gives 3.2, which passes the first and ends in the second.
  double r = random.next() * sum;
  for (std::size_t i = 0; i < take; ++i) {
    r -= weights[i];
    if (r <= 0) return ranked[i];
  }
  // Reached only if rounding leaves a remainder after the last weight.
  return ranked[0];
}

// Raises the victim's pressure by `amount` and lets the others fade by 0.35 of it, never below 0:
// with amount 1, others at 1.0 and 0.2 drop to 0.65 and 0. An unknown victim changes nothing.
void addBanditPressure(GameState& state, PlayerId victim, double amount) {
  if (!state.findPlayer(victim)) return;
  const std::string key = std::to_string(victim);
  KeyedList<double> table = state.banditPressure;
  for (auto& [player, pressure] : table)
    if (player != key) pressure = std::max(0.0, pressure - 0.35 * amount);
  table.set(key, state.banditPressure.get(key, 0) + amount);
  state.banditPressure = std::move(table);
}

double pressureFactor(const GameState& state, PlayerId player) {
  const double pressure = state.banditPressure.get(std::to_string(player), 0);
  // No pressure gives 1, and the factor shrinks towards 0 as pressure grows: a pressure of 1 gives
  // 1 / 2.35, about 0.43.
  return 1 / (1 + pressure * 1.35);
}

namespace {

// What a player's threat is made of, gathered for every player in one pass.
struct ThreatParts {
  int towns = 0, cities = 0, units = 0;
};

std::vector<ThreatParts> threatParts(const GameState& state) {
  std::vector<ThreatParts> parts(state.players.size());
  // Ids serve as positions in `parts`, so an owner outside the player list must be passed over.
  const auto known = [&](PlayerId id) { return id >= 0 && id < static_cast<PlayerId>(parts.size()); };
  for (const auto& vertex : state.vertices) {
    if (!vertex.owner || !known(*vertex.owner) || !vertex.type) continue;
    const std::string_view type = *vertex.type;
    if (type == "town") ++parts[*vertex.owner].towns;
    else if (type == "city") ++parts[*vertex.owner].cities;
  }
  for (const auto& unit : state.units)
    if (known(unit.owner) && unit.kind != "balloon") ++parts[unit.owner].units;
  return parts;
}

double threatOf(const GameState& state, PlayerId bot, PlayerId player, const ThreatParts& parts) {
  const PlayerState* target = state.findPlayer(player);
  if (!target || target->retired || player == bot) return 0;
  const int route = state.longestRoadOwner == player ? 2 : 0;
  const int force = state.largestForceOwner == player ? 2 : 0;
  int cards = 0;
  for (const auto& [name, count] : target->resources) cards += count;
  // Two towns, one city, the longest route, 5 cards and one unit give (2 + 2 + 2) * 2.2 + 1.5 +
  // 0.6 + 1.2 = 16.5.
  return (parts.towns + 2 * parts.cities + route + force) * 2.2 + 1.5 * parts.cities + 0.12 * cards +
         1.2 * parts.units;
}

}  // namespace

double threatScore(const GameState& state, PlayerId bot, PlayerId player) {
  const PlayerState* target = state.findPlayer(player);
  // Tested before threatParts is indexed, so an unknown id never reaches the list, and the board
  // is not read when the answer is 0 anyway.
  if (!target || target->retired || player == bot) return 0;
  return threatOf(state, bot, player, threatParts(state)[player]);
}

// Reads the board once for all players, where calling threatScore for each would read it again
// every time. The result is indexed by player id, with 0 for the bot itself and for retired
// players.
std::vector<double> threatScores(const GameState& state, PlayerId bot) {
  const std::vector<ThreatParts> parts = threatParts(state);
  std::vector<double> threats(state.players.size(), 0);
  for (std::size_t id = 0; id < threats.size(); ++id) {
    const auto player = static_cast<PlayerId>(id);
    threats[id] = threatOf(state, bot, player, parts[id]);
  }
  return threats;
}

bool isSeaHex(const std::optional<std::string>& terrainName) {
  return terrainName && *terrainName == terrain::kSea;
}

bool isWaterTownSpot(const GameState& state, std::string_view vertexId) {
  const Vertex* vertex = state.findVertex(vertexId);
  // A corner without tiles is refused here, because all_of would hold for an empty list.
  if (!vertex || vertex->hexes.empty()) return false;
  return std::all_of(vertex->hexes.begin(), vertex->hexes.end(), [&](const std::string& id) {
    const Hex* hex = state.findHex(id);
    return hex && isSeaHex(*hex);
  });
}

std::vector<int> overlayNumbers(int count, RandomSource& random) {
  const std::vector<int> bag = shuffle(numberTokenBag(), random);
  std::vector<int> tokens;
  // The shuffled bag starts over when it runs out: of 20 numbers, the last two repeat the first
  // two.
  for (int i = 0; i < count; ++i) tokens.push_back(bag[static_cast<std::size_t>(i) % bag.size()]);
  return tokens;
}

bool terrainIsOneOf(const Hex& hex, std::initializer_list<std::string_view> terrains) {
  // A tile with no resource matches nothing.
  return hex.resource && std::find(terrains.begin(), terrains.end(), *hex.resource) != terrains.end();
}

}  // namespace brennix::engine
