// Speed of the engine's heaviest steps: reading and writing a whole state,
// creating a game, and the longest-route search, at small and large boards.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include "../tests/support/fixtures.hpp"
#include "action_dispatch.hpp"
#include "engine_api.hpp"
#include "game_state_json.hpp"
#include "longest_route.hpp"

namespace {

using namespace brennix::engine;

void ParseAndPrintState(benchmark::State& bench) {
  const std::string text = printGameState(fixtures::playingGame(static_cast<int>(bench.range(0))));
  for (auto _ : bench) {
    Result<GameState> state = parseGameState(text);
    std::string again = printGameState(state.value());
    benchmark::DoNotOptimize(again);
  }
  bench.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ParseAndPrintState)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

void ParseState(benchmark::State& bench) {
  const std::string text = printGameState(fixtures::playingGame(static_cast<int>(bench.range(0))));
  for (auto _ : bench) benchmark::DoNotOptimize(parseGameState(text));
}
BENCHMARK(ParseState)->Arg(10)->Unit(benchmark::kMillisecond);

// A LAN guest's read of its host's next state: the same board, one member
// changed, read against the state before it.
void ReadNextState(benchmark::State& bench) {
  GameState state = fixtures::playingGame(static_cast<int>(bench.range(0)));
  const std::string first = printGameState(state);
  state.autoDeclineTrades = !state.autoDeclineTrades;
  const std::string second = printGameState(state);
  StateReader reader;
  bool flip = false;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(reader.read(flip ? first : second));
    flip = !flip;
  }
}
BENCHMARK(ReadNextState)->Arg(10)->Unit(benchmark::kMillisecond);

void PrintState(benchmark::State& bench) {
  const GameState state = fixtures::playingGame(static_cast<int>(bench.range(0)));
  for (auto _ : bench) benchmark::DoNotOptimize(printGameState(state));
}
BENCHMARK(PrintState)->Arg(10)->Unit(benchmark::kMillisecond);

void CopyState(benchmark::State& bench) {
  const GameState state = fixtures::playingGame(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    GameState copy = state;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(CopyState)->Arg(10)->Unit(benchmark::kMicrosecond);

void CreateGame(benchmark::State& bench) {
  const auto players = fixtures::namedPlayers({"Ann", "Bob", "Cy", "Dee"});
  GameOptions options;
  options.radius = static_cast<int>(bench.range(0));
  SeededRandom random(3);
  for (auto _ : bench) benchmark::DoNotOptimize(createGame(players, options, random));
}
BENCHMARK(CreateGame)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

// A 15-piece route: what a player holds in a real game.
void LongestRouteOfOneChain(benchmark::State& bench) {
  GameState state = fixtures::playingGame(static_cast<int>(bench.range(0)));
  fixtures::layRoute(state, 0, state.vertices.front().id, 15);
  for (auto _ : bench) benchmark::DoNotOptimize(longestRoute(state, 0));
}
BENCHMARK(LongestRouteOfOneChain)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

// Every side of the board owned: the search runs until its visit budget is spent.
void LongestRouteOfWholeBoard(benchmark::State& bench) {
  GameState state = fixtures::playingGame(static_cast<int>(bench.range(0)));
  for (auto& edge : state.edges.editAll()) edge.owner = 0;
  for (auto _ : bench) benchmark::DoNotOptimize(longestRoute(state, 0));
}
BENCHMARK(LongestRouteOfWholeBoard)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

// A typical build action: Ann, holding the price, extends her road from
// her town on a board of the given radius.
struct RoadBuild {
  GameState state;
  boost::json::value payload;
  explicit RoadBuild(int radius) : state(fixtures::playingGame(radius)) {
    const std::string home = state.vertices[state.vertices.size() / 2].id;
    fixtures::placeBuilding(state, home, 0);
    fixtures::placeBuilding(state, state.vertices.front().id, 1);
    fixtures::placeBuilding(state, state.vertices.back().id, 2);
    state.players[0].resources.set("wood", 5);
    state.players[0].resources.set("brick", 5);
    const auto& index = state.boardIndex();
    const int edge = index.edgesAtVertex[index.vertexById.at(home)].front();
    payload = boost::json::object{{"edgeId", state.edges[edge].id}};
  }
};

void ApplyBuildActionNative(benchmark::State& bench) {
  const RoadBuild build(static_cast<int>(bench.range(0)));
  SeededRandom random(5);
  for (auto _ : bench) {
    GameState next = applyGameAction(build.state, "placeRoad", build.payload, random, fixtures::stillClock());
    benchmark::DoNotOptimize(next);
  }
  if (applyGameAction(build.state, "placeRoad", build.payload, random, fixtures::stillClock()) == build.state) bench.SkipWithError("refused");
}
BENCHMARK(ApplyBuildActionNative)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// The module's path: a kept state by handle, the payload as JSON text, the
// result kept under a new handle (released again each round).
void ApplyBuildActionByHandle(benchmark::State& bench) {
  const RoadBuild build(static_cast<int>(bench.range(0)));
  SeededRandom random(5);
  EngineApi api(random, fixtures::stillClock());
  const auto handle = api.states().keep(build.state);
  const std::string payload = boost::json::serialize(build.payload);
  for (auto _ : bench) {
    const auto next = api.applyGameActionAt(handle, "placeRoad", payload);
    benchmark::DoNotOptimize(next);
    api.releaseState(next);
  }
  if (api.stateRevision(api.applyGameActionAt(handle, "placeRoad", payload)) == api.stateRevision(handle))
    bench.SkipWithError("refused");
}
BENCHMARK(ApplyBuildActionByHandle)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// What the frontend reads after an action: the changes from the state before
// to the new one (the new state's document is made afresh each round).
void StateChangesAfterABuild(benchmark::State& bench) {
  const RoadBuild build(static_cast<int>(bench.range(0)));
  SeededRandom random(5);
  EngineApi api(random, fixtures::stillClock());
  const auto handle = api.states().keep(build.state);
  api.stateJson(handle);
  const std::string payload = boost::json::serialize(build.payload);
  std::size_t bytes = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    const auto next = api.applyGameActionAt(handle, "placeRoad", payload);
    bench.ResumeTiming();
    bytes = api.stateChanges(handle, next).size();
    bench.PauseTiming();
    api.releaseState(next);
    bench.ResumeTiming();
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(StateChangesAfterABuild)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
