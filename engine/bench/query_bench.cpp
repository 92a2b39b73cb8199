// Speed of the board's questions on one state: one bulk call with a
// question per corner and per side (the board's worst case, a redraw in
// road or town mode), beside the same questions asked one call at a time.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include "../tests/support/fixtures.hpp"
#include "engine_api.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

// A game of the given radius with Ann's town and road in the middle and the
// price of a town in her hand.
GameState boardToAsk(int radius) {
  GameState state = fixtures::playingGame(radius);
  const std::string home = state.vertices[state.vertices.size() / 2].id;
  fixtures::placeBuilding(state, home, 0);
  fixtures::layRoute(state, 0, home, 6);
  fixtures::placeBuilding(state, state.vertices.front().id, 1);
  for (const char* resource : {"wood", "brick", "sheep", "grain"}) state.players[0].resources.set(resource, 4);
  state.currentPlayer = 0;
  return state;
}

std::string everySpotQueries(const GameState& state) {
  json::array queries;
  for (const auto& v : state.vertices) queries.push_back({"canPlaceTown", 0, v.id, false});
  for (const auto& e : state.edges) queries.push_back({"canPlaceRoad", 0, e.id, nullptr});
  return json::serialize(queries);
}

void AskAllEverySpot(benchmark::State& bench) {
  SeededRandom random(5);
  EngineApi api(random, fixtures::stillClock());
  const GameState state = boardToAsk(static_cast<int>(bench.range(0)));
  const auto handle = api.states().keep(state);
  const std::string queries = everySpotQueries(state);
  for (auto _ : bench) benchmark::DoNotOptimize(api.askAllAt(handle, queries));
  bench.counters["queries"] = static_cast<double>(state.vertices.size() + state.edges.size());
  bench.counters["bytes"] = static_cast<double>(queries.size());
  if (api.askAllAt(handle, queries).find("true") == std::string::npos) bench.SkipWithError("nothing legal");
}
BENCHMARK(AskAllEverySpot)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same questions as single calls by handle, as a module without the
// bulk call would be asked them.
void AskEachSpot(benchmark::State& bench) {
  SeededRandom random(5);
  EngineApi api(random, fixtures::stillClock());
  const GameState state = boardToAsk(static_cast<int>(bench.range(0)));
  const auto handle = api.states().keep(state);
  for (auto _ : bench) {
    for (const auto& v : state.vertices) benchmark::DoNotOptimize(api.canPlaceTownAt(handle, 0, v.id, false));
    for (const auto& e : state.edges) benchmark::DoNotOptimize(api.canPlaceRoadAt(handle, 0, e.id, ""));
  }
}
BENCHMARK(AskEachSpot)->Arg(10)->Unit(benchmark::kMicrosecond);

// The whole sets in one bulk call of two questions.
void AskAllLegalSets(benchmark::State& bench) {
  SeededRandom random(5);
  EngineApi api(random, fixtures::stillClock());
  const GameState state = boardToAsk(static_cast<int>(bench.range(0)));
  const auto handle = api.states().keep(state);
  const std::string queries = R"([["legalTownSpots",0,false],["legalRoadEdges",0,null]])";
  for (auto _ : bench) benchmark::DoNotOptimize(api.askAllAt(handle, queries));
}
BENCHMARK(AskAllLegalSets)->Arg(10)->Unit(benchmark::kMicrosecond);

// A radius-10 Water & Steam game with fog on, in the build phase: towns with
// short roads for three players and three of Ann's balloons.
GameState foggyBoard() {
  GameOptions options;
  options.expansions.waterSteam = true;
  GameState state = fixtures::playingGame(10, fixtures::namedPlayers({"Ann", "Bob", "Cy"}), options);
  const std::size_t step = state.vertices.size() / 15;
  std::size_t at = step;
  for (int town = 0; town < 4; ++town)
    for (PlayerId owner = 0; owner < 3; ++owner, at += step) {
      fixtures::placeBuilding(state, state.vertices[at].id, owner, town == 0 ? "city" : "town");
      fixtures::layRoute(state, owner, state.vertices[at].id, 2);
    }
  for (int i = 0; i < 3; ++i)
    state.units.push_back({"u-0-bal-1-b" + std::to_string(i), 0, "balloon", state.vertices[at + i * step].id,
                           std::nullopt, false, {}});
  state.currentPlayer = 0;
  return state;
}

// The fog of every tile, corner and side in one bulk call, as a redraw asks it.
void AskAllFog(benchmark::State& bench) {
  SeededRandom random(5);
  EngineApi api(random, fixtures::stillClock());
  const GameState state = foggyBoard();
  const auto handle = api.states().keep(state);
  json::array queries{{"fogViewerId", nullptr}, {"hidesEnemyPieces"}};
  for (const auto& h : state.hexes) queries.push_back({"isHexVisible", 0, h.id});
  for (const auto& v : state.vertices) queries.push_back({"isVertexVisible", 0, v.id});
  for (const auto& e : state.edges) queries.push_back({"isEdgeVisible", 0, e.id});
  const std::string text = json::serialize(queries);
  for (auto _ : bench) benchmark::DoNotOptimize(api.askAllAt(handle, text));
  bench.counters["queries"] = static_cast<double>(queries.size());
  if (api.askAllAt(handle, text).find("false") == std::string::npos) bench.SkipWithError("nothing fogged");
}
BENCHMARK(AskAllFog)->Unit(benchmark::kMicrosecond);

}  // namespace
