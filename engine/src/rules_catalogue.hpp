#pragma once
// The rules' fixed vocabulary (expansions, cards, prices, terrain, tokens,
// colours, bot levels) and the small queries every rule asks of it: which
// expansions are on, which resources are in play, and the scored choice,
// pressure memory and threat score that all bots share.
#include <algorithm>
#include <boost/json/value.hpp>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

struct ExpansionInfo {
  std::string_view id;
  std::string_view name;
  std::string_view desc;
  bool needsSea;
  bool needsGold;
  std::optional<int> defaultVp;
  std::string_view rules;
};
const std::vector<ExpansionInfo>& expansionCatalogue();

ExpansionFlags defaultExpansionFlags();
FogOptions defaultFogOptions(const ExpansionFlags& flags);

struct ActionCardInfo {
  std::string_view type, name, icon;
  bool playable;
  std::string_view desc;
};
const std::vector<ActionCardInfo>& actionCardCatalogue();

struct ProgressCardInfo {
  std::string_view type, name, icon, deck, desc;
};
const std::vector<ProgressCardInfo>& progressCardCatalogue();

namespace terrain {
inline constexpr std::string_view kSea = "sea";
inline constexpr std::string_view kGold = "gold";
inline constexpr std::string_view kDesert = "desert";
inline constexpr std::string_view kLake = "fish";
}  // namespace terrain

const std::vector<std::string>& baseResources();
const KeyedList<std::string>& terrainColors();
const std::vector<std::string>& playerPalette();
// Two-dice outcomes that make the number; 0 for 7 and for non-tokens.
constexpr int pipCount(int number) {
  if (number < 2 || number > 12 || number == 7) return 0;
  return 6 - (number < 7 ? 7 - number : number - 7);
}
const std::vector<int>& numberTokenBag();
const std::vector<int>& numberTokenValues();  // the ten values, no repeats

struct Prices {
  ResourceCounts town, city, road, devcard;
  ResourceCounts maritimeRoute, balloon, railroad;
  ResourceCounts guardPlace, guardUpgrade, guardActivate;
  ResourceCounts army, fleet;
};
const Prices& prices();

struct DifficultyLevel {
  int value;
  std::string_view name, hint;
};
const std::vector<DifficultyLevel>& difficultyLevels();

// What fish buy, in the order the screens list them.
struct FishBenefit {
  std::string_view type;
  int cost;
  std::string_view label, icon;
};
const std::vector<FishBenefit>& fishBenefits();

// Every table above as one JSON object, for the frontend.
boost::json::value catalogueJson();

// --- expansion queries ---

// Flags from an options-like object: its `expansions` object when there is
// one, else the legacy single `expansion` name; fleets and shore choice
// switch Empires on.
ExpansionFlags normalizeExpansions(const boost::json::value& options);
// Fills in the flags that the given ones imply.
ExpansionFlags normalizeExpansions(ExpansionFlags flags);
bool hasExpansion(const ExpansionFlags& flags, std::string_view id);
inline bool hasExpansion(const GameState& state, std::string_view id) {
  return hasExpansion(state.expansions, id);
}
bool hasSeaModule(const ExpansionFlags& flags);
bool hasGoldModule(const ExpansionFlags& flags);
std::string expansionLabel(const ExpansionFlags& flags);
int defaultVpTarget(const ExpansionFlags& flags);
// One of two fixed lists: it depends only on the flags.
const std::vector<std::string>& activeResources(const ExpansionFlags& flags);
inline const std::vector<std::string>& activeResources(const GameState& state) {
  return activeResources(state.expansions);
}
inline std::vector<std::string> resourceChoices(const GameState& state) { return activeResources(state); }

// --- bot helpers ---

// A JSON value read as a number the way the frontend reads one: null, false
// and blank text are 0, numeric text is its number, anything else is NaN.
double readAsNumber(const boost::json::value& value);
// A JSON value's truth as the frontend tests it: null, false, 0, NaN and
// empty text are false; everything else is true.
bool readAsBoolean(const boost::json::value& value);
int clampDifficulty(const boost::json::value& value);
int clampDifficulty(double value);
int gameDifficulty(const GameState& state);

template <class T>
struct ScoredItem {
  T item;
  double score;
};

// The position in `scores` of the chosen candidate; empty for no scores.
std::optional<std::size_t> pickScoredIndex(std::span<const double> scores, int difficulty, RandomSource& random);

template <class T>
std::optional<T> pickScored(const std::vector<ScoredItem<T>>& items, int difficulty,
                            RandomSource& random) {
  std::vector<double> scores;
  scores.reserve(items.size());
  for (const auto& item : items) scores.push_back(item.score);
  const auto chosen = pickScoredIndex(scores, difficulty, random);
  if (!chosen) return std::nullopt;
  return items[*chosen].item;
}

template <class T>
std::optional<T> pickScoredBy(const std::vector<T>& items, const std::function<double(const T&)>& scoreOf,
                              int difficulty, RandomSource& random) {
  std::vector<double> scores;
  scores.reserve(items.size());
  for (const auto& item : items) scores.push_back(scoreOf(item));
  const auto chosen = pickScoredIndex(scores, difficulty, random);
  if (!chosen) return std::nullopt;
  return items[*chosen];
}

void addBanditPressure(GameState& state, PlayerId victim, double amount = 1);
double pressureFactor(const GameState& state, PlayerId player);
double threatScore(const GameState& state, PlayerId bot, PlayerId player);
// threatScore of every player as `bot` sees it, by player id, from one pass
// over the board.
std::vector<double> threatScores(const GameState& state, PlayerId bot);

// --- general helpers ---

// A uniform whole number in [0, count).
inline std::size_t randomIndex(RandomSource& random, std::size_t count) {
  const auto index = static_cast<std::size_t>(std::floor(random.next() * static_cast<double>(count)));
  return std::min(index, count - 1);
}

// Fisher-Yates from the last position down to the second.
template <class T>
std::vector<T> shuffle(std::vector<T> list, RandomSource& random) {
  for (std::size_t i = list.size(); i-- > 1;) std::swap(list[i], list[randomIndex(random, i + 1)]);
  return list;
}

bool isSeaHex(const std::optional<std::string>& terrainName);
inline bool isSeaHex(const Hex& hex) { return isSeaHex(hex.resource); }
// The tile's terrain is set and is one of those named.
bool terrainIsOneOf(const Hex& hex, std::initializer_list<std::string_view> terrains);
bool isWaterTownSpot(const GameState& state, std::string_view vertexId);
std::vector<int> overlayNumbers(int count, RandomSource& random);

}  // namespace brennix::engine
