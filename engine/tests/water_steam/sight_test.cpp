/*
 * Checks what a player sees in the fog of war. visibleHexes is the base: it gives the ids of the
 * tiles seen, or no value when everything is visible. The questions about single tiles, corners
 * and sides and the bandit's fog targets are compared with it, and the batched EngineApi answers
 * with those single questions. For the pieces, the expected sets are worked out from the tiles
 * round the corners they stand on or touch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "bandit_pirate.hpp"
#include "engine_api.hpp"
#include "expansion_seam.hpp"
#include "json_fields.hpp"
#include "steam_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

// No value means everything is visible, which is a failure here; the empty set then avoids reading
// a missing list.
std::set<std::string> asSet(const std::optional<IdList>& ids) {
  EXPECT_TRUE(ids.has_value());
  return ids ? std::set<std::string>(ids->begin(), ids->end()) : std::set<std::string>{};
}

// Every tile within two steps of a tile of the corner.
std::set<std::string> balloonView(const GameState& state, const std::string& corner) {
  // A set, because the views from the corner's tiles overlap and a tile may turn up more than
  // once.
  std::set<std::string> seen;
  for (const auto& below : state.findVertex(corner)->hexes)
    for (const auto& hex : state.hexes)
      if (tileSteps(hex, *state.findHex(below)) <= 2) seen.insert(hex.id);
  return seen;
}

// A side between two corners of the centre tile, whose ends touch four tiles.
std::string innerSide(const GameState& state) {
  // Two tiles share the side and one more lies beyond each end: 2 + 1 + 1 = 4.
  return edgeBetween(state, cornerOf(state, "0,0", 0), cornerOf(state, "0,0", 1));
}

TEST(Sight, EachPieceShowsItsOwnerItsTiles) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> place;
    std::function<std::set<std::string>(const GameState&)> seen;  // by Ann
  };
  const auto corner = [](const GameState& s, int i = 0) { return cornerOf(s, "0,0", i); };
  const std::vector<Case> cases = {
      {"nothing on the board", [](GameState&) {}, [](const GameState&) { return std::set<std::string>{}; }},
      {"a town: its corner's tiles", [&](GameState& s) { placeBuilding(s, corner(s), 0); },
       [&](const GameState& s) { return tilesOf(s, {corner(s)}); }},
      {"a city likewise", [&](GameState& s) { placeBuilding(s, corner(s), 0, "city"); },
       [&](const GameState& s) { return tilesOf(s, {corner(s)}); }},
      {"rubble shows nothing", [&](GameState& s) { placeBuilding(s, corner(s), 0, "rubble"); },
       [](const GameState&) { return std::set<std::string>{}; }},
      {"a road: the tiles of both its ends", [&](GameState& s) { s.findEdge(innerSide(s))->owner = 0; },
       [&](const GameState& s) {
         return tilesOf(s, {corner(s, 0), corner(s, 1)});
       }},
      {"an army on a side: the tiles of both its ends",
       [&](GameState& s) { s.units.push_back(unitAt("a", 0, "army", std::nullopt, innerSide(s))); },
       [&](const GameState& s) {
         return tilesOf(s, {corner(s, 0), corner(s, 1)});
       }},
      {"a fleet on a corner: its tiles", [&](GameState& s) { s.units.push_back(unitAt("f", 0, "fleet", corner(s))); },
       [&](const GameState& s) { return tilesOf(s, {corner(s)}); }},
      {"a balloon: two steps round each tile of its corner",
       [&](GameState& s) { s.units.push_back(unitAt("b", 0, "balloon", corner(s))); },
       [&](const GameState& s) { return balloonView(s, corner(s)); }},
      {"a rival's pieces show nothing",
       [&](GameState& s) {
         // A building, a road and a unit, each of a kind that would show tiles if Ann owned it.
         placeBuilding(s, corner(s), 1);
         s.findEdge(innerSide(s))->owner = 1;
         s.units.push_back(unitAt("b", 1, "balloon", corner(s, 3)));
       },
       [](const GameState&) { return std::set<std::string>{}; }},
      {"a tile id the board does not hold is dropped",
       [&](GameState& s) {
         placeBuilding(s, corner(s), 0);
         // An id with no tile behind it. The corner's list is changed by hand, so reshapedBoard is
         // called before the board is asked.
         s.findVertex(corner(s))->hexes.push_back("99,99");
         s.reshapedBoard();
       },
       [&](const GameState& s) {
         auto tiles = tilesOf(s, {corner(s)});
         tiles.erase("99,99");
         return tiles;
       }},
  };
  for (const auto& c : cases) {
    GameState state = bareSteamGame();
    c.place(state);
    EXPECT_EQ(asSet(visibleHexes(state, 0)), c.seen(state)) << c.what;
  }
}

TEST(Sight, ArmyOnAnInnerSideSeesFourTilesAndABalloonTwentySeven) {
  // A radius of 5 leaves room for two full steps round the centre, so no tile is lost over the
  // edge of the board.
  GameState state = bareSteamGame(5);
  state.units.push_back(unitAt("a", 0, "army", std::nullopt, innerSide(state)));
  EXPECT_EQ(asSet(visibleHexes(state, 0)).size(), 4u);
  // Replaces the army, so that its tiles cannot add to the balloon's.
  state.units = {unitAt("b", 0, "balloon", cornerOf(state, "0,0", 0))};
  EXPECT_EQ(state.findVertex(cornerOf(state, "0,0", 0))->hexes.size(), 3u);
  // The corner's 3 tiles, 9 more at one step and 15 more at two steps: 3 + 9 + 15 = 27. Adding
  // three views of 19 tiles would count the overlaps again.
  EXPECT_EQ(asSet(visibleHexes(state, 0)).size(), 27u);
}

TEST(Sight, EverythingIsVisibleWithTheFogOffAndDuringSetUp) {
  struct Case {
    std::string phase;
    bool fog;
    bool everything;
  } cases[] = {{"setup_town", true, true}, {"setup_road", true, true}, {"build", false, true},
               {"build", true, false},     {"roll", true, false},      {"bandit", true, false}};
  for (const auto& c : cases) {
    SteamBoard board;
    board.state.phase = c.phase;
    board.state.fogOfWar.edit().enabled = c.fog;
    EXPECT_EQ(!visibleHexes(board.state, 0).has_value(), c.everything) << c.phase << " fog " << c.fog;
    // A tile no piece of Ann's is near.
    EXPECT_EQ(isHexVisible(board.state, 0, board.state.hexes.front().id), c.everything) << c.phase;
  }
}

TEST(Sight, IdsTheBoardDoesNotHoldAnswerByTheirKind) {
  struct Case {
    bool fog;
    std::function<bool(const GameState&)> ask;
    bool visible;
    const char* what;
  } cases[] = {
      {true, [](const GameState& s) { return isHexVisible(s, 0, "99,99"); }, false, "tile, fog on"},
      {false, [](const GameState& s) { return isHexVisible(s, 0, "99,99"); }, true, "tile, fog off"},
      {true, [](const GameState& s) { return isVertexVisible(s, 0, "no"); }, false, "corner, fog on"},
      {false, [](const GameState& s) { return isVertexVisible(s, 0, "no"); }, true, "corner, fog off"},
      {true, [](const GameState& s) { return isEdgeVisible(s, 0, "no|such"); }, false, "side, fog on"},
      {false, [](const GameState& s) { return isEdgeVisible(s, 0, "no|such"); }, false, "side, fog off"},
  };
  // Unknown tiles and corners follow the fog switch: hidden with it on, visible with it off. An
  // unknown side is not visible either way.
  for (const auto& c : cases) {
    SteamBoard board;
    board.state.fogOfWar.edit().enabled = c.fog;
    EXPECT_EQ(c.ask(board.state), c.visible) << c.what;
  }
}

// A corner is seen when one of its tiles is, a side when one of its ends is.
TEST(Sight, CornersAndSidesAreSeenThroughTheirTiles) {
  SteamBoard board;
  GameState& state = board.state;
  state.units.push_back(unitAt("b", 0, "balloon", cornerOf(state, "1,0", 2)));
  const auto seen = asSet(visibleHexes(state, 0));
  // The view must leave some tiles out, or the loops below could not test hidden places.
  ASSERT_LT(seen.size(), state.hexes.size());
  int hidden = 0;
  for (const auto& vertex : state.vertices) {
    const bool any =
        std::any_of(vertex.hexes.begin(), vertex.hexes.end(), [&](const auto& h) { return seen.count(h); });
    EXPECT_EQ(isVertexVisible(state, 0, vertex.id), any) << vertex.id;
    hidden += !any;
  }
  // Without a hidden corner the loop would pass for a query that always says yes.
  EXPECT_GT(hidden, 0);
  // A side needs just one visible end, so it may show although its other end is in the fog.
  for (const auto& edge : state.edges)
    EXPECT_EQ(isEdgeVisible(state, 0, edge.id),
              isVertexVisible(state, 0, edge.v1) || isVertexVisible(state, 0, edge.v2))
        << edge.id;
}

// The mover of the bandit may send it to a land tile out of its sight.
TEST(Sight, TheBanditGoesIntoTheFogOnlyWhereTheMoverCannotSee) {
  SteamBoard board;
  GameState& state = board.state;
  state.phase = "bandit";
  // The bandit's own tile, which is left out of the expected targets whether it is seen or not.
  state.banditHex = "0,0";
  const auto seen = asSet(visibleHexes(state, 0));
  // Three conditions: not sea, not where the bandit stands, and out of the mover's sight.
  std::set<std::string> expected;
  for (const auto& hex : state.hexes)
    if (hex.resource != "sea" && hex.id != "0,0" && !seen.count(hex.id)) expected.insert(hex.id);
  ASSERT_FALSE(expected.empty());
  const IdList targets = banditFogTargets(state);
  EXPECT_EQ(std::set<std::string>(targets.begin(), targets.end()), expected);
  // With no fog there is no unseen tile, so the list is empty rather than the whole board.
  state.fogOfWar.edit().enabled = false;
  EXPECT_TRUE(banditFogTargets(state).empty());
}

// The board asks every tile, corner and side in one call, in board order or
// not, for its viewer or another: the answers are the single questions'.
TEST(Sight, OneCallAnswersAsTheSingleQuestions) {
  SteamBoard board;
  GameState& state = board.state;
  // Pieces of both players in different places, so that the answers depend on the viewer.
  state.units.push_back(unitAt("b0", 0, "balloon", cornerOf(state, "-2,1", 3)));
  state.units.push_back(unitAt("b1", 1, "balloon", cornerOf(state, "2,-1", 0)));
  state.units.push_back(unitAt("a1", 1, "army", std::nullopt, innerSide(state)));
  SeededRandom random(5);
  EngineApi api(random, stillClock());
  // The batch call takes a handle, so the state is kept under one first.
  const auto handle = api.states().keep(state);
  // Two players, no viewer at all, and an id with no pieces on the board.
  for (const json::value& viewer : {json::value(0), json::value(1), json::value(nullptr), json::value(7)}) {
    // The direct calls take a number, so a null viewer becomes -1 for them.
    const PlayerId who = viewer.is_null() ? -1 : static_cast<PlayerId>(viewer.as_int64());
    // These three go first and have their own checks; the yes or no questions start at index 3.
    json::array queries{{"fogViewerId", viewer}, {"hidesEnemyPieces"}, {"visibleHexes", viewer}};
    std::vector<bool> expected;
    // Each question is pushed with its expected answer, so entry i of expected belongs to query i
    // + 3.
    for (const auto& h : state.hexes)
      queries.push_back({"isHexVisible", viewer, h.id}), expected.push_back(isHexVisible(state, who, h.id));
    for (const auto& v : state.vertices)
      queries.push_back({"isVertexVisible", viewer, v.id}), expected.push_back(isVertexVisible(state, who, v.id));
    for (const auto& e : state.edges)
      queries.push_back({"isEdgeVisible", viewer, e.id}), expected.push_back(isEdgeVisible(state, who, e.id));
    queries.push_back({"isEdgeVisible", viewer, "no|such"}), expected.push_back(false);
    for (const bool backwards : {false, true}) {
      json::array asked = queries;
      std::vector<bool> wanted = expected;
      if (backwards) {
        // Only the part after the first three is turned round, so the offset of 3 holds in both
        // orders.
        std::reverse(asked.begin() + 3, asked.end());
        std::reverse(wanted.begin(), wanted.end());
      }
      const json::array answers = json::parse(api.askAllAt(handle, json::serialize(asked))).as_array();
      ASSERT_EQ(answers.size(), asked.size());
      EXPECT_EQ(answers[0], json::value(*fogViewerId(state, viewer.is_null() ? std::nullopt : std::optional(who))));
      EXPECT_EQ(answers[1], json::value(true));
      const auto ids = visibleHexes(state, who);
      EXPECT_EQ(answers[2], ids ? json::value(writeJson(*ids)) : json::value(nullptr));
      for (std::size_t i = 0; i < wanted.size(); ++i)
        EXPECT_EQ(answers[i + 3], json::value(static_cast<bool>(wanted[i]))) << asked[i + 3] << " viewer " << viewer;
    }
    // The hidden places in one answer are those the single questions hide.
    json::array hidden{json::array{}, json::array{}, json::array{}};
    // Collected in board order; the comparison below is between lists, so the answer must keep
    // that order too.
    for (const auto& h : state.hexes)
      if (!isHexVisible(state, who, h.id)) hidden[0].as_array().emplace_back(h.id);
    for (const auto& v : state.vertices)
      if (!isVertexVisible(state, who, v.id)) hidden[1].as_array().emplace_back(v.id);
    for (const auto& e : state.edges)
      if (!isEdgeVisible(state, who, e.id)) hidden[2].as_array().emplace_back(e.id);
    const json::value places =
        json::parse(api.askAllAt(handle, json::serialize(json::array{{"hiddenPlaces", viewer}}))).as_array()[0];
    // No value here means nothing is hidden, and the answer is then null, not three empty lists.
    if (!visibleHexes(state, who)) {
      EXPECT_TRUE(places.is_null()) << viewer;
    } else {
      ASSERT_TRUE(places.is_object()) << viewer;
      EXPECT_EQ(places.at("hexes"), hidden[0]) << viewer;
      EXPECT_EQ(places.at("vertices"), hidden[1]) << viewer;
      EXPECT_EQ(places.at("edges"), hidden[2]) << viewer;
      // Shows that the viewer does miss something, so equal lists are not just empty ones.
      EXPECT_FALSE(hidden[1].as_array().empty()) << viewer;
    }
  }
}

}  // namespace
