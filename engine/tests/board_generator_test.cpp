/*
 * Checks the making of boards, from the share of each terrain up to whole boards with harbours,
 * lakes, sea and overlays, and also the make-up of the action deck. Where draws are needed, a test
 * seeds its own generator, so its result does not hang on the order in which tests run. As the
 * layout follows the draws, most checks are on counts and placement rules and not on a fixed
 * picture. One test does compare whole boards, as text and against a freshly built graph, because
 * boards of one shape share data. The overlay tests at the end work on short tile lists made by
 * hand.
 */
#include "board_generator.hpp"

#include <gtest/gtest.h>

#include <map>

#include "board_geometry.hpp"
#include "expansion_seam.hpp"
#include "game_state_json.hpp"
#include "rules_catalogue.hpp"

namespace {

using namespace brennix::engine;

// A tile without a resource is counted under "null", so it shows up when a whole tally is
// compared. A terrain that is not on the board has no entry, and reading it with [] gives 0.
std::map<std::string, int> terrainTally(const std::vector<Hex>& hexes) {
  std::map<std::string, int> tally;
  for (const auto& hex : hexes) ++tally[hex.resource.value_or("null")];
  return tally;
}

// Counts corners that hold a port, each adding 0 or 1.
int harbourCount(const Board& board) {
  int count = 0;
  for (const auto& v : board.vertices) count += v.port.has_value();
  return count;
}

// Of 19 tiles one is desert, and the other 18 go to five resources: three each, with the three
// left over going to the first in order, hence 4, 4, 4, 3, 3. A single tile is all desert, so wood
// gets 0.
TEST(TerrainCounts, SharesTilesInResourceOrder) {
  const KeyedList<int> nineteen = terrainCounts(19);
  EXPECT_EQ(nineteen, (KeyedList<int>{{"wood", 4}, {"brick", 4}, {"sheep", 4}, {"grain", 3}, {"ore", 3}, {"desert", 1}}));
  EXPECT_EQ(terrainCounts(37).get("desert"), 2);
  EXPECT_EQ(terrainCounts(1).get("desert"), 1);
  EXPECT_EQ(terrainCounts(1).get("wood"), 0);
}

TEST(GenerateBoard, RandomRadiusTwo) {
  SeededRandom random(11);
  const Board board = generateBoard({}, random);
  EXPECT_EQ(terrainTally(board.hexes),
            (std::map<std::string, int>{{"wood", 4}, {"brick", 4}, {"sheep", 4}, {"grain", 3}, {"ore", 3}, {"desert", 1}}));
  // Exactly the desert goes without a number. The resource is dereferenced, so every tile must
  // have one.
  for (const auto& hex : board.hexes) EXPECT_EQ(hex.number.has_value(), *hex.resource != "desert") << hex.id;
  EXPECT_EQ(board.vertices.size(), 54u);
  // The 19 tiles have 114 sides; 42 of these lines lie between two tiles and 30 on the rim, which
  // leaves 72 edges.
  EXPECT_EQ(board.edges.size(), 72u);
  ASSERT_TRUE(board.desertId);
  EXPECT_EQ(*board.desertId, std::find_if(board.hexes.begin(), board.hexes.end(), [](const Hex& h) {
              return h.resource == "desert";
            })->id);
}

TEST(GenerateBoard, ClassicHasCentreDesertAndTheWholeBag) {
  for (std::uint64_t seed : {1, 2, 3}) {
    SeededRandom random(seed);
    BoardRequest request;
    request.mode = "classic";
    const Board board = generateBoard(request, random);
    EXPECT_EQ(board.desertId, "0,0");
    std::vector<int> numbers;
    for (const auto& hex : board.hexes)
      if (hex.number) numbers.push_back(*hex.number);
    // Tiles carry their numbers in board order, so they are sorted before the comparison. This
    // relies on numberTokenBag() giving its numbers in ascending order.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, numberTokenBag());
  }
}

TEST(GenerateBoard, BagNumbersKeepSixesAndEightsApart) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SeededRandom random(seed);
    const std::vector<Hex> hexes = generateClassicBoard(2, random);
    std::map<std::pair<int, int>, int> at;
    // Tiles without a number are stored as 0, which can never clash with a 6 or an 8.
    for (const auto& hex : hexes) at[{hex.q, hex.r}] = hex.number.value_or(0);
    for (const auto& hex : hexes) {
      // An empty number is unequal to both 6 and 8, so tiles without one are skipped here too.
      if (hex.number != 6 && hex.number != 8) continue;
      for (const auto& d : kNeighborOffsets) {
        auto it = at.find({hex.q + d.q, hex.r + d.r});
        // A tile on the rim has neighbours outside the board; these have no entry in the map and
        // are passed over.
        if (it != at.end()) {
          EXPECT_TRUE(it->second != 6 && it->second != 8) << "seed " << seed << " at " << hex.id;
        }
      }
    }
  }
}

// A radius of 2 gives 37 tiles: 19 inside and a rim of 18 at distance 3 from the centre. The rim
// must be all sea, so the 12 land tiles lie among the inner 19 and leave 7 of those as sea.
TEST(GenerateIslandBoard, RadiusTwoGrowsTwelveLandTilesInsideASeaRim) {
  for (std::uint64_t seed : {4, 5, 6}) {
    SeededRandom random(seed);
    const std::vector<Hex> hexes = generateIslandBoard(2, 0, NumberStyle::kUniform, random);
    ASSERT_EQ(hexes.size(), 37u);
    int land = 0;
    for (const auto& hex : hexes) {
      const bool rim = hexDistance({hex.q, hex.r}, {0, 0}) == 3;
      if (rim) {
        EXPECT_EQ(hex.resource, "sea") << hex.id;
      }
      if (hex.resource != "sea") ++land;
    }
    EXPECT_EQ(land, 12);
  }
}

TEST(Harbours, SeaBoardCountFollowsItsCoast) {
  SeededRandom random(8);
  BoardRequest request;
  request.flags.voyagers = true;
  request.geography = "ring";
  const Board board = generateBoard(request, random);
  ASSERT_EQ(board.hexes.size(), 37u);  // the ring adds 18 sea tiles
  EXPECT_EQ(terrainTally(board.hexes)["gold"], 2);
  int coastal = 0;
  const auto open = openSeaHexes(board.hexes);
  for (const auto& v : board.vertices) coastal += isCoastalVertex(v, board.hexes, true, &open);
  // The outline of a 19-tile board has 30 corners: 54 in all, less the 24 where three tiles meet.
  EXPECT_EQ(coastal, 30);
  EXPECT_EQ(harbourCount(board), 9);  // min(30, max(5, min(9, 15)))
  int twoToOne = 0;
  for (const auto& v : board.vertices) twoToOne += v.port && v.port->ratio == 2;
  EXPECT_EQ(twoToOne, 5);
}

TEST(Harbours, BoardWithoutSeaGetsThemAlongItsRim) {
  SeededRandom random(9);
  BoardRequest request;
  request.radius = 4;
  const Board board = generateBoard(request, random);
  EXPECT_EQ(harbourCount(board), 21);
  for (const auto& v : board.vertices) {
    if (v.port) {
      // Three tiles meet at an inner corner, so fewer than three means that the corner is on the
      // rim.
      EXPECT_LT(v.hexes.size(), 3u);
    }
  }
}

TEST(Harbours, CustomHarboursOnlyWhereTheCoastAllows) {
  SeededRandom random(10);
  BoardRequest request;
  request.mode = "custom";
  request.customHexes = generateHexBoard(2, false, NumberStyle::kUniform, random);
  request.customPorts = KeyedList<Harbor>{{"0,52", {2, "ore", {}}}, {"45,-26", {3, std::nullopt, {}}}};
  // Both centre-hex corners lie inside the board, where three tiles meet;
  // only the rim corner can take a harbour.
  const auto rim = emptyBoardTemplate(2).outer.front();
  // This makes three harbours asked for, of which one remains below.
  request.customPorts->set(rim, {3, std::nullopt, {}});
  const Board board = generateBoard(request, random);
  EXPECT_EQ(harbourCount(board), 1);
  EXPECT_TRUE(std::find_if(board.vertices.begin(), board.vertices.end(), [&](const Vertex& v) {
                return v.id == rim;
              })->port);
  // The list is set but empty, which asks for a board with no harbour at all.
  request.customPorts = KeyedList<Harbor>{};
  EXPECT_EQ(harbourCount(generateBoard(request, random)), 0);
}

// The first call adds three lakes to a board without any; the second, not forced, finds them and
// must leave the count at 3.
TEST(AddLakes, LeavesABoardThatHasOneUnlessForced) {
  SeededRandom random(12);
  std::vector<Hex> hexes = generateHexBoard(2, false, NumberStyle::kUniform, random);
  addLakes(hexes, 3, false, random);
  EXPECT_EQ(terrainTally(hexes)["fish"], 3);
  addLakes(hexes, 3, false, random);
  EXPECT_EQ(terrainTally(hexes)["fish"], 3);
  // Forced, new lakes are picked even though the board has some: the old ones
  // stay, and at least one tile that was not a lake becomes one.
  const std::vector<Hex> before = hexes;
  addLakes(hexes, 2, true, random);
  int turned = 0;
  // Old and new tiles are compared by index, so this also relies on addLakes changing tiles in
  // place without reordering them. A tile keeps its number when it turns into a lake.
  for (std::size_t i = 0; i < hexes.size(); ++i) {
    if (before[i].resource == "fish") {
      EXPECT_EQ(hexes[i].resource, "fish") << hexes[i].id;
    }
    if (before[i].resource != "fish" && hexes[i].resource == "fish") ++turned;
    EXPECT_EQ(hexes[i].number, before[i].number) << hexes[i].id;
  }
  EXPECT_GE(turned, 1);
  // Two lakes are asked for, but a pick may fall on a tile that is already one, so a single new
  // lake is also right.
  EXPECT_LE(turned, 2);
}

// Three and four players get the same deck: 14 guards, 5 victory cards and 2 of each other type
// counted here, 25 in all. Six players get 22, 9 and 4 of each, 43 in all. Cards are counted by
// type, so their order does not matter.
TEST(ActionDeck, GrowsPastFourPlayers) {
  SeededRandom random(13);
  struct Case {
    int players, guards, victory, each;
  } cases[] = {{3, 14, 5, 2}, {4, 14, 5, 2}, {6, 22, 9, 4}};
  for (const auto& c : cases) {
    const auto deck = buildActionDeck(c.players, random);
    auto count = [&](const char* type) { return std::count(deck.begin(), deck.end(), type); };
    EXPECT_EQ(count("guard"), c.guards);
    EXPECT_EQ(count("victory"), c.victory);
    for (const char* type : {"levy", "bounty", "trailblaze"}) EXPECT_EQ(count(type), c.each);
  }
}

// Boards of one shape share their corners, sides and tables; a board must
// still be the one its own tiles and draws make, whatever was made before.
TEST(GenerateBoard, ABoardOfAShapeMetBeforeIsTheOneMadeAfresh) {
  ExpansionFlags sea;
  sea.voyagers = true;
  struct Case {
    const char* name;
    int radius;
    const char* mode;
    ExpansionFlags flags;
    bool ports;
  };
  const std::vector<Case> cases{{"random", 2, "random", {}, false},
                                {"classic", 3, "classic", {}, false},
                                {"islands", 3, "random", sea, false},
                                {"custom with harbours", 2, "custom", {}, true}};
  // Custom tiles come from a generator of their own with a fixed seed. Each call therefore gives
  // the same tiles for a case and takes no draws from the generator that the test hands to
  // generateBoard.
  const auto request = [](const Case& c) {
    BoardRequest r;
    r.radius = c.radius;
    r.mode = c.mode;
    r.flags = c.flags;
    if (std::string_view(c.mode) == "custom") {
      SeededRandom tiles(40);
      r.customHexes = generateHexBoard(c.radius, false, NumberStyle::kUniform, tiles);
      if (c.ports) r.customPorts = KeyedList<Harbor>{{emptyBoardTemplate(c.radius).outer.front(), {2, "ore", {}}}};
    }
    return r;
  };
  // Puts the tiles, corners, edges and both tables into one text, so that a single comparison
  // covers them all.
  const auto text = [](const Board& b) {
    return boost::json::serialize(boost::json::object{{"hexes", writeJson(b.hexes)},
                                                      {"vertices", writeJson(b.vertices)},
                                                      {"edges", writeJson(b.edges)},
                                                      {"vertexAdj", writeJson(b.vertexAdj)},
                                                      {"hexVertexIds", writeJson(b.hexVertexIds)}});
  };
  // Filled in the order of cases, so first[i] belongs to cases[i] in the loop further down.
  std::vector<std::string> first;
  for (const auto& c : cases) {
    SeededRandom random(1);
    first.push_back(text(generateBoard(request(c), random)));
  }
  // Other shapes in between, more than are kept, then each case again and
  // with other draws, each made twice in a row.
  for (int radius : {4, 5, 6, 7, 8}) {
    SeededRandom random(2);
    BoardRequest other;
    other.radius = radius;
    generateBoard(other, random);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The same seed as in the first pass, so a difference in the text can come only from what was
    // built in between.
    SeededRandom again(1);
    EXPECT_EQ(text(generateBoard(request(cases[i]), again)), first[i]) << cases[i].name;
    for (std::uint64_t seed : {2, 3}) {
      SeededRandom random(seed);
      const Board board = generateBoard(request(cases[i]), random);
      // Built straight from the board's own tiles, this graph shows what the shared corners, edges
      // and tables must equal.
      BoardGraph fresh = buildBoardGraph(board.hexes);
      std::size_t harbours = 0;
      for (std::size_t v = 0; v < fresh.vertices.size(); ++v) {
        ASSERT_LT(v, board.vertices.size());
        // The fresh graph has no harbours, so the port is counted and then taken off before the
        // comparison. This is done on a copy, which leaves the board as it was made.
        Vertex corner = board.vertices[v];
        harbours += corner.port.has_value();
        corner.port.reset();
        EXPECT_EQ(corner, fresh.vertices[v]) << cases[i].name << " seed " << seed;
      }
      // Without this the corners would match just as well on a board that had lost its harbours.
      EXPECT_GT(harbours, 0u) << cases[i].name;
      EXPECT_EQ(board.edges.toVector(), fresh.edges) << cases[i].name;
      EXPECT_EQ(*board.vertexAdj, fresh.vertexAdj) << cases[i].name;
      EXPECT_EQ(*board.hexVertexIds, fresh.hexVertexIds) << cases[i].name;
    }
  }
}

// Goes down to radius 0, a single tile. The custom mode is asked for without any custom tiles and
// must still give a board of full size.
TEST(GenerateBoard, EveryRadiusAndModeBuilds) {
  ExpansionFlags seaAndLakes;
  seaAndLakes.voyagers = seaAndLakes.lakesMarkets = true;
  for (int radius : {0, 1, 2, 3, 4, 6, 10})
    for (const char* mode : {"random", "classic", "custom"})
      for (const ExpansionFlags& flags : {ExpansionFlags{}, seaAndLakes}) {
        SeededRandom random(static_cast<std::uint64_t>(radius) + 100);
        BoardRequest request;
        request.radius = radius;
        request.mode = mode;
        request.flags = flags;
        const Board board = generateBoard(request, random);
        // The sea adds one ring, so the area is that of the next larger radius. For radius 2 this
        // is 3 * 3 * 4 + 1 = 37 tiles, against 3 * 2 * 3 + 1 = 19 without the sea; for radius 0 it
        // is 7 against 1.
        const int area = 3 * (radius + 1) * (radius + 2) + 1;
        const std::size_t expected = flags.voyagers ? area : 3 * radius * (radius + 1) + 1;
        EXPECT_EQ(board.hexes.size(), expected) << radius << mode;
        EXPECT_EQ(board.hexVertexIds->size(), board.hexes.size());
      }
}

}  // namespace

namespace {

// Makes a row of tiles with ids "0,0", "1,0" and so on, and sets no number or overlay on them.
std::vector<Hex> tilesOf(std::initializer_list<const char*> terrains) {
  std::vector<Hex> hexes;
  int q = 0;
  for (const char* name : terrains) {
    Hex hex;
    // The id must be made before q is stepped on in the next line, or id and position would
    // disagree.
    hex.id = std::to_string(q) + ",0";
    hex.q = q++;
    hex.resource = std::string(name);
    hexes.push_back(hex);
  }
  return hexes;
}

// Besides counting, this checks that every tile with the overlay has a number. As tilesOf sets
// none, the number must come from the function that placed the overlay.
int overlays(const std::vector<Hex>& hexes, const char* overlay) {
  int count = 0;
  for (const auto& hex : hexes)
    if (hex.overlay == overlay) {
      ++count;
      EXPECT_TRUE(hex.number.has_value()) << hex.id;
    }
  return count;
}

}  // namespace

// Half is rounded up: three bare deserts give 2 with oil and one gives 1. Without a desert nothing
// is placed, and sea is not used instead.
TEST(Overlays, OilGoesOnHalfTheBareDesertsUnlessOneHasItAlready) {
  SeededRandom random(14);
  struct Case {
    std::vector<Hex> hexes;
    bool force;
    int oil;
  } cases[] = {
      {tilesOf({"desert", "desert", "desert", "wood"}), false, 2},
      {tilesOf({"desert", "sea"}), false, 1},
      {tilesOf({"wood", "sea"}), false, 0},
  };
  for (auto& c : cases) {
    addOilToDeserts(c.hexes, c.force, std::nullopt, random);
    EXPECT_EQ(overlays(c.hexes, "oil"), c.oil);
  }
  std::vector<Hex> oiled = tilesOf({"desert", "desert", "desert"});
  // The explicit count of 1 takes the place of the half, which would be 2 here. The next call is
  // not forced and adds nothing; the forced one after it brings the count to 2.
  addOilToDeserts(oiled, false, 1, random);
  addOilToDeserts(oiled, false, std::nullopt, random);
  EXPECT_EQ(overlays(oiled, "oil"), 1);
  addOilToDeserts(oiled, true, std::nullopt, random);
  EXPECT_EQ(overlays(oiled, "oil"), 2);
}

// Oil is placed first and takes two tiles, so 3 sea tiles leave one for fish and 2 leave none.
// With 10 there are 8 free, yet only 2 fish appear: the 3 asked for is an upper limit.
TEST(Overlays, FishTakeTheSeaThatOilLeftFree) {
  SeededRandom random(15);
  struct Case {
    int sea, fish;
  } cases[] = {{10, 2}, {3, 1}, {2, 0}};
  for (const auto& c : cases) {
    std::vector<Hex> hexes;
    // Each call of tilesOf starts again at "0,0", so the id is overwritten to keep the tiles
    // apart.
    for (int i = 0; i < c.sea; ++i) hexes.push_back(tilesOf({"sea"}).front()), hexes.back().id = std::to_string(i);
    EXPECT_EQ(addSeaOil(hexes, 2, random).size(), 2u);
    EXPECT_EQ(static_cast<int>(addSeaFish(hexes, 3, random).size()), c.fish);
    EXPECT_EQ(overlays(hexes, "oil"), 2);
    EXPECT_EQ(overlays(hexes, "fish"), c.fish);
  }
}

// The ring around radius 2 lies at distance 3. A painted board of radius 3 already fills all 18
// places there, so it stays at 37 tiles; one of radius 2 has 19 and gains the 18. The result holds
// the whole board, not just the ring.
TEST(SeaRing, LeavesTilesThatAlreadyStandOnTheRing) {
  SeededRandom random(16);
  std::vector<Hex> painted = generateHexBoard(3, false, NumberStyle::kUniform, random);
  const auto ring = addSeaRing(painted, 2, 0, true, random);
  EXPECT_EQ(ring.size(), painted.size());
  painted = generateHexBoard(2, false, NumberStyle::kUniform, random);
  EXPECT_EQ(addSeaRing(painted, 2, 0, true, random).size(), 37u);
}
