#include "rules_catalogue.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <algorithm>
#include <numeric>

#include "expansion_seam.hpp"
#include "support/fixtures.hpp"
#include "support/scripted_random.hpp"

namespace {

using namespace brennix::engine;
using brennix::engine::fixtures::ScriptedRandom;
namespace json = boost::json;

TEST(ClampDifficulty, ReadsValuesAsTheFrontendDoes) {
  struct Case {
    const char* json;
    int level;
  } cases[] = {{"2.5", 3}, {"\"4\"", 4}, {"9", 5},   {"\"hard\"", 3}, {"null", 1},
               {"\"\"", 1}, {"-3", 1}, {"4.49", 4}, {"{}", 3},       {"true", 1}};
  for (const auto& c : cases) EXPECT_EQ(clampDifficulty(json::parse(c.json)), c.level) << c.json;
}

TEST(GameDifficulty, DefaultsToStandardWithoutALevel) {
  GameState state;
  state.botDifficulty.reset();
  EXPECT_EQ(gameDifficulty(state), 3);
  state.botDifficulty = 7;
  EXPECT_EQ(gameDifficulty(state), 5);
}

TEST(PickScored, MasterTakesTheFirstBestAndOneItemNeedsNoDraw) {
  const std::vector<ScoredItem<char>> items{{'a', 1}, {'b', 4}, {'c', 4}, {'d', -2}};
  ScriptedRandom random({0.99});
  EXPECT_EQ(pickScored(items, 5, random), 'b');
  for (int level = 1; level <= 5; ++level) {
    ScriptedRandom counting;
    EXPECT_EQ(pickScored(std::vector<ScoredItem<char>>{{'x', -100}}, level, counting), 'x');
    EXPECT_EQ(counting.draws(), 0) << level;
  }
  EXPECT_EQ(pickScored(std::vector<ScoredItem<char>>{}, 3, random), std::nullopt);
}

// Ranks of `picks` draws of pickScored over `scores` (rank 0 is the best).
std::vector<int> rankCounts(const std::vector<double>& scores, int level, int picks, unsigned seed) {
  std::vector<ScoredItem<int>> items;
  for (std::size_t i = 0; i < scores.size(); ++i) items.push_back({static_cast<int>(i), scores[i]});
  std::vector<int> order(scores.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
  std::vector<int> counts(scores.size(), 0);
  SeededRandom random(seed);
  for (int i = 0; i < picks; ++i) {
    const int chosen = *pickScored(items, level, random);
    ++counts[std::find(order.begin(), order.end(), chosen) - order.begin()];
  }
  return counts;
}

TEST(PickScored, VeryLowScoresShareTheFloorWeight) {
  // At or below -5 every score weighs the same, so with the same draws the
  // ranks chosen do not depend on how low the scores are.
  const auto floor = rankCounts({-9, -20, -5}, 3, 3000, 21);
  EXPECT_EQ(rankCounts({-5, -5.5, -400}, 3, 3000, 21), floor);
  EXPECT_NE(rankCounts({4, 0, -4}, 3, 3000, 21), floor);  // above the floor the best weighs more
}

TEST(PickScored, EachLevelChoosesAmongItsTopItems) {
  const std::vector<double> scores{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  const auto reached = [](const std::vector<int>& counts) {
    int last = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
      if (counts[i] > 0) last = static_cast<int>(i);
    return last;
  };
  struct Case {
    int level;
    int deepest;  // the lowest rank a choice can reach: the top k, plus 3 slips at levels 1 and 2
  } cases[] = {{5, 0}, {4, 1}, {3, 2}, {2, 6}, {1, 8}};
  for (const auto& c : cases) {
    const auto counts = rankCounts(scores, c.level, 4000, 5);
    EXPECT_EQ(reached(counts), c.deepest) << c.level;
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), counts[0]) << "the best is the likeliest at " << c.level;
  }
}

TEST(PickScored, EachLevelsTemperatureAndFlatteningSetWhereADrawFalls) {
  // Scores 10, 9, 8 weigh √15, √14·e^(−1/T), √13·e^(−2/T) before flattening;
  // each weight w then becomes w·(1 − f) + mean·f. A draw a hair either side
  // of each boundary of the shares tells every level's T and f apart from
  // any other level's (at level 3 without its flattening a draw of 0.455
  // would still pick the best, the first share being 0.469 then).
  struct Case {
    int level;
    double draw;
    int rank;
  } cases[] = {
      // level 1 (T 0.65, f 0.55): shares up to 0.5432, 0.8012
      {1, 0.541, 0}, {1, 0.545, 1}, {1, 0.799, 1}, {1, 0.803, 2},
      // level 2 (T 1.4, f 0.3): 0.5127, 0.8079
      {2, 0.511, 0}, {2, 0.515, 1}, {2, 0.806, 1}, {2, 0.810, 2},
      // level 3 (T 2.8, f 0.12): 0.4528, 0.7719
      {3, 0.451, 0}, {3, 0.455, 1}, {3, 0.770, 1}, {3, 0.774, 2},
      // level 4 (T 8, no flattening, the top two): 0.5398
      {4, 0.538, 0}, {4, 0.542, 1},
  };
  const std::vector<ScoredItem<int>> items{{0, 10}, {1, 9}, {2, 8}};
  for (const auto& c : cases) {
    ScriptedRandom random({c.draw});
    EXPECT_EQ(pickScored(items, c.level, random), c.rank) << "level " << c.level << ", draw " << c.draw;
    EXPECT_EQ(random.draws(), 1) << "only the pick draws at level " << c.level;
  }
}

TEST(PickScored, NoviceSlipsReachBeyondTheTopSix) {
  std::vector<ScoredItem<int>> items;
  for (int i = 0; i < 10; ++i) items.push_back({i, 10.0 - i});
  ScriptedRandom slipThenLast({0.1, 0.999999});
  EXPECT_EQ(pickScored(items, 1, slipThenLast), 8);  // top 6 plus 3 slips
  ScriptedRandom noSlipThenLast({0.9, 0.999999});
  EXPECT_EQ(pickScored(items, 1, noSlipThenLast), 5);
}

TEST(PickScored, EqualScoresRankInListOrderWhereverTheyStand) {
  // The last draw (just below 1) takes the lowest rank a level reaches, so
  // each case shows which item stands at that rank.
  struct Case {
    std::vector<double> scores;
    int level;
    std::vector<double> draws;
    int chosen;
  } cases[] = {
      {{1, 5, 3, 5, 5, 2}, 4, {0.999999}, 3},  // top two: the first two fives
      {{1, 5, 3, 5, 5, 2}, 3, {0.999999}, 4},
      {{5, 5, 5, 5}, 5, {}, 0},
      // The best come last in a long list; a novice's slip reaches the ninth.
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, {0.1, 0.999999}, 3},
      {{2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0}, 2, {0.1, 0.999999}, 1},  // six twos, then the first zero
  };
  for (const auto& c : cases) {
    std::vector<ScoredItem<int>> items;
    for (std::size_t i = 0; i < c.scores.size(); ++i) items.push_back({static_cast<int>(i), c.scores[i]});
    ScriptedRandom random(c.draws);
    EXPECT_EQ(pickScored(items, c.level, random), c.chosen) << c.level << " " << c.scores.size();
  }
}

TEST(Shuffle, RunsFromTheLastPositionDown) {
  // With every draw 0, positions 3, 2 and 1 in turn swap with position 0.
  ScriptedRandom zeros({0.0});
  EXPECT_EQ(shuffle(std::vector<char>{'a', 'b', 'c', 'd'}, zeros), (std::vector<char>{'b', 'c', 'd', 'a'}));
  EXPECT_EQ(zeros.draws(), 3);
}

TEST(NormalizeExpansions, ImpliedAndLegacyFlags) {
  const ExpansionFlags shore = normalizeExpansions(json::parse(R"({"expansions":{"empiresShoreChoice":true}})"));
  EXPECT_TRUE(shore.empires);
  const ExpansionFlags rubble = normalizeExpansions(json::parse(R"({"expansions":{"empiresRubbleClear":true}})"));
  EXPECT_FALSE(rubble.empires);
  EXPECT_EQ(normalizeExpansions(json::parse(R"({"expansion":"base"})")), ExpansionFlags{});
  EXPECT_TRUE(normalizeExpansions(json::parse(R"({"expansion":"voyagers"})")).voyagers);
  // The object wins over the legacy name.
  EXPECT_FALSE(normalizeExpansions(json::parse(R"({"expansions":{},"expansion":"voyagers"})")).voyagers);
}

TEST(ExpansionQueries, ModulesLabelsAndTargets) {
  ExpansionFlags flags;
  flags.voyagers = flags.citiesGuards = true;
  EXPECT_EQ(expansionLabel(flags), "voyagers");
  EXPECT_TRUE(hasSeaModule(flags));
  EXPECT_TRUE(hasGoldModule(flags));
  EXPECT_EQ(defaultVpTarget(flags), 10);
  ExpansionFlags fleets;
  fleets.empiresMaritime = true;
  EXPECT_TRUE(hasSeaModule(fleets));
  ExpansionFlags steam;
  steam.waterSteam = true;
  EXPECT_EQ(activeResources(steam).back(), "oil");
  EXPECT_EQ(activeResources(ExpansionFlags{}).size(), 5u);
  EXPECT_EQ(expansionLabel(ExpansionFlags{}), "base");
}

TEST(BanditPressure, VictimRisesOthersFallNotBelowZero) {
  GameState state = brennix::engine::fixtures::playingGame();
  addBanditPressure(state, 1);
  EXPECT_EQ(state.banditPressure.size(), 1u);
  EXPECT_DOUBLE_EQ(state.banditPressure.get("1"), 1.0);
  addBanditPressure(state, 2, 4);
  EXPECT_DOUBLE_EQ(state.banditPressure.get("1"), 0.0);
  EXPECT_DOUBLE_EQ(state.banditPressure.get("2"), 4.0);
  EXPECT_DOUBLE_EQ(pressureFactor(state, 2), 1 / (1 + 4 * 1.35));
  addBanditPressure(state, 9);  // no such player
  EXPECT_EQ(state.banditPressure.size(), 2u);
}

TEST(ThreatScore, CountsBuildingsAwardsCardsAndForces) {
  GameState state = brennix::engine::fixtures::playingGame();
  brennix::engine::fixtures::placeBuilding(state, state.vertices[0].id, 1, "town");
  brennix::engine::fixtures::placeBuilding(state, state.vertices[10].id, 1, "city");
  state.longestRoadOwner = 1;
  state.players[1].resources.set("ore", 5);
  state.units.push_back({"u1", 1, "army", state.vertices[0].id, std::nullopt, false, {}});
  state.units.push_back({"u2", 1, "balloon", state.vertices[10].id, std::nullopt, false, {}});
  EXPECT_DOUBLE_EQ(threatScore(state, 0, 1), (1 + 2 + 2) * 2.2 + 1.5 + 0.12 * 5 + 1.2);
  EXPECT_EQ(threatScore(state, 1, 1), 0);
  state.players[1].retired = true;
  EXPECT_EQ(threatScore(state, 0, 1), 0);
}

TEST(OverlayNumbers, TheBagOnceThenAgainFromItsStart) {
  brennix::engine::SeededRandom random(5);
  const std::vector<int> tokens = overlayNumbers(20, random);
  ASSERT_EQ(tokens.size(), 20u);
  std::vector<int> first(tokens.begin(), tokens.begin() + 18);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, numberTokenBag());
  EXPECT_EQ(tokens[18], tokens[0]);
  EXPECT_EQ(tokens[19], tokens[1]);
}

TEST(Catalogue, TablesKeepTheirOrderAndTexts) {
  EXPECT_EQ(expansionCatalogue().front().id, "voyagers");
  EXPECT_EQ(expansionCatalogue()[3].defaultVp, 13);
  EXPECT_EQ(playerPalette()[4], "#ec4899");
  EXPECT_EQ(pipCount(6), 5);
  EXPECT_EQ(pipCount(2), 1);
  EXPECT_EQ(pipCount(7), 0);
  const json::value catalogue = catalogueJson();
  EXPECT_EQ(catalogue.at("buildCosts").at("city").at("ore").as_int64(), 3);
  EXPECT_EQ(catalogue.at("difficultyLevels").at(4).at("name").as_string(), "Master");
  EXPECT_EQ(catalogue.at("defaultStartingTowns").as_int64(), 2);
}

TEST(Seam, FogOptionsAndDoctrine) {
  ExpansionFlags steam;
  steam.waterSteam = true;
  EXPECT_TRUE(resolveFogOptions(nullptr, steam).fogPorts);
  const FogOptions partial = resolveFogOptions(json::parse(R"({"fogTiles":false,"fogEnemy":null})"), steam);
  EXPECT_FALSE(partial.fogTiles);
  EXPECT_TRUE(partial.fogEnemy);
  EXPECT_FALSE(resolveFogOptions(json::parse(R"({"enabled":0})"), ExpansionFlags{}).enabled);
  EXPECT_EQ(clampAggression(json::parse("3.6")), 4);
  EXPECT_EQ(clampAggression(json::parse("\"x\"")), 0);
  EXPECT_EQ(clampAggression(json::parse("12")), 4);
}

}  // namespace
