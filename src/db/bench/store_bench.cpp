// Costs of the store's heavy paths, on a database in a temporary directory:
// a login at the product password iteration count, saving a 100 KB game
// state, and listing a player's 1,000 saves.
#include <benchmark/benchmark.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "player_store.hpp"
#include "store_slot.hpp"
#include "store_testing.hpp"

namespace {

namespace json = boost::json;
using brennix::db::db_request;

class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brennix-db-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    brennix::db::close_database();
    brennix::db::testing::set_database_directory(dir_);
  }
  ~TempStore() {
    brennix::db::close_database();
    brennix::db::testing::set_database_directory(std::nullopt);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

json::value must(const brennix::CommandOutcome& outcome) {
  if (!outcome.ok()) std::abort();
  return outcome.value();
}

// A state of roughly `bytes` of JSON text, shaped like a board of records.
json::value game_state(std::size_t bytes) {
  json::array hexes;
  std::size_t size = 0;
  for (int i = 0; size < bytes; ++i) {
    json::object hex{{"id", std::to_string(i) + "," + std::to_string(-i)}, {"terrain", "forest"},
                     {"number", i % 12}, {"neighbours", json::array{i - 1, i + 1, i + 7}}};
    size += json::serialize(hex).size() + 1;
    hexes.push_back(std::move(hex));
  }
  return json::object{{"hexes", std::move(hexes)}, {"phase", "build"}};
}

const std::string kCreate = R"({"name": "alice", "password": "pw", "firstName": "A", "lastName": "B"})";

void BM_Login(benchmark::State& state) {
  TempStore store;
  must(db_request("/users/create", json::parse(kCreate)));
  const auto body = json::parse(R"({"name": "alice", "password": "pw"})");
  for (auto _ : state) benchmark::DoNotOptimize(must(db_request("/users/login", body)));
}
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond);

void BM_Save100KbState(benchmark::State& state) {
  TempStore store;
  must(db_request("/users/create", json::parse(kCreate)));
  const json::value body = json::object{{"userid", 1}, {"gameId", "g1"}, {"state", game_state(100 * 1024)}};
  for (auto _ : state) benchmark::DoNotOptimize(must(db_request("/matches/save", body)));
}
BENCHMARK(BM_Save100KbState)->Unit(benchmark::kMillisecond);

void BM_List1000Saves(benchmark::State& state) {
  TempStore store;
  must(db_request("/users/create", json::parse(kCreate)));
  const json::value small_state = game_state(static_cast<std::size_t>(state.range(0)));
  for (int i = 0; i < 1000; ++i) {
    must(db_request("/matches/save",
                    json::object{{"userid", 1}, {"gameId", "g" + std::to_string(i)}, {"state", small_state}}));
  }
  const auto body = json::parse(R"({"userid": 1})");
  for (auto _ : state) benchmark::DoNotOptimize(must(db_request("/matches/open", body)));
}
BENCHMARK(BM_List1000Saves)->Arg(1024)->Arg(10 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
