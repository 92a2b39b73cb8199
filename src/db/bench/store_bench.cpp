// Costs of the store's heavy paths, on a database in a temporary directory:
// a login at the product password iteration count, saving a 100 KB game
// state, listing a player's 1,000 saves, replacing the store with a 50 MB
// file, merging a file of 1,000 saves, and a legacy document of a million
// players. Peak memory: run one benchmark under /usr/bin/time -v.
#include <benchmark/benchmark.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "player_store.hpp"
#include "store_slot.hpp"
#include "store_testing.hpp"

namespace {

namespace json = boost::json;
using brennix::db::db_request;

// Gives the store a fresh directory for one scope. The directory override is process-wide, so two
// instances must not overlap: the inner one's destructor would also clear the outer one's setting.
// `export_of` keeps to this by ending its instance before the caller makes its own.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brennix-db-bench-XXXXXX").string();
    // `mkdtemp` overwrites the six X's in place, so `pattern` holds the real path only after this
    // call.
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    brennix::db::close_database();
    brennix::db::testing::set_database_directory(dir_);
  }
  ~TempStore() {
    // The database is closed before its directory is removed, so no file is deleted while the
    // store has it open.
    brennix::db::close_database();
    brennix::db::testing::set_database_directory(std::nullopt);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

// Builds another installation's store with `fill` (passwords at a low
// iteration count: these benchmarks measure the import, not the hashing) and
// answers its export.
template <class Fill>
std::string export_of(Fill&& fill) {
  // The override lasts until just before the return, so players created after the export are
  // hashed at the normal count again.
  brennix::db::testing::set_password_iterations(1000);
  TempStore other;
  fill();
  const auto text = brennix::db::db_export();
  if (!text.ok()) std::abort();
  brennix::db::testing::set_password_iterations(std::nullopt);
  return std::string(text.value().as_string());
}

// Resident memory in MB from /proc/self/status: "VmRSS" now, "VmHWM" the
// peak since the last reset_peak_memory().
double memory_mb(const std::string& key) {
  // A line such as "VmRSS:  20480 kB" loses its key and colon, `stod` skips the blanks and stops
  // at the unit, and 20480 / 1024 gives 20. An unreadable file or an absent key gives 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  }
  return 0;
}

// Linux sets VmHWM back to the current resident size when 5 is written here. The temporary stream
// is flushed and closed at the end of the statement, so the reset is done on return.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Reports the resident memory before the measured work and its peak during it.
class PeakMemory {
 public:
  // Construct this after the setup and just before the timed loop: what the setup still holds,
  // such as the request body, then counts in both figures.
  explicit PeakMemory(benchmark::State& state) : state_(state), before_(memory_mb("VmRSS")) { reset_peak_memory(); }
  ~PeakMemory() {
    state_.counters["rss_before_MB"] = before_;
    state_.counters["rss_peak_MB"] = memory_mb("VmHWM");
  }

 private:
  benchmark::State& state_;
  double before_;
};

// Aborts on a failed request, so that a quick error is not timed as a quick success.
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
    // Counts the record's text and one comma: the first record is 64 characters, so 65. The loop
    // stops at the first record reaching `bytes`, overshooting by less than one record plus the
    // wrapper.
    size += json::serialize(hex).size() + 1;
    hexes.push_back(std::move(hex));
  }
  return json::object{{"hexes", std::move(hexes)}, {"phase", "build"}};
}

// The bodies below that say userid 1 rely on this being the first player created in a new store.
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

// The two state sizes, 1 KB and 10 KB, show whether listing the same number of saves gets dearer
// as the states grow.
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

// Bob is userid 1 in the merged file just as alice is in the target store, so the merge meets one
// id under two names.
const std::string kCreateBob = R"({"name": "bob", "password": "pw", "firstName": "B", "lastName": "C"})";

void BM_Replace50MbFile(benchmark::State& state) {
  // 1,000 saves of 50 KB each give about 51 MB of states.
  const std::string data = export_of([] {
    const json::value save_state = game_state(50 * 1024);
    for (int i = 0; i < 1000; ++i) {
      const auto id = must(db_request("/users/create",
                                      json::object{{"name", "p" + std::to_string(i)}, {"password", "pw"},
                                                   {"firstName", "F"}, {"lastName", "L"}}))
                          .at("user")
                          .at("userid");
      must(db_request("/matches/save",
                      json::object{{"userid", id}, {"gameId", "g" + std::to_string(i)}, {"state", save_state}}));
    }
  });
  TempStore store;
  must(db_request("/users/create", json::parse(kCreate)));
  const json::value body = json::object{{"data", data}, {"mode", "replace"}};
  const PeakMemory memory(state);
  // Only the first iteration replaces alice's store; the later ones replace what the previous
  // import left.
  for (auto _ : state) benchmark::DoNotOptimize(must(db_request("/import/sqlite", body)));
  // Base64 spends 4 characters on 3 bytes: 68,000,000 characters are 51 MB.
  state.counters["file_MB"] = static_cast<double>(data.size()) * 3 / 4 / 1e6;
}
BENCHMARK(BM_Replace50MbFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Merge1000Saves(benchmark::State& state) {
  const std::string data = export_of([] {
    must(db_request("/users/create", json::parse(kCreateBob)));
    const json::value save_state = game_state(2 * 1024);
    for (int i = 0; i < 1000; ++i) {
      must(db_request("/matches/save", json::object{{"userid", 1}, {"gameId", "g" + std::to_string(i)}, {"state", save_state}}));
    }
  });
  const json::value body = json::object{{"data", data}, {"mode", "merge"}, {"onConflict", "overwrite"}};
  const PeakMemory memory(state);
  for (auto _ : state) {
    // Each iteration needs a new store, since a merged one already holds the saves. Building it is
    // not timed, though its memory still counts towards the peak.
    state.PauseTiming();
    {
      TempStore store;
      must(db_request("/users/create", json::parse(kCreate)));
      state.ResumeTiming();
      benchmark::DoNotOptimize(must(db_request("/import/sqlite", body)));
      // Pausing inside the block keeps the destructor's close and directory removal out of the
      // time.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Merge1000Saves)->Unit(benchmark::kMillisecond)->Iterations(5);

// Players whose passwords are already in stored form: the import's own cost,
// without hashing.
void BM_LegacyImportMillionPlayers(benchmark::State& state) {
  const std::string stored = "pbkdf2-sha256$600000$" + std::string(64, 'a');
  json::array users;
  for (std::int64_t i = 1; i <= 1'000'000; ++i) {
    users.push_back(json::object{{"userid", i},
                                 {"name", "player" + std::to_string(i)},
                                 {"password", stored},
                                 {"first_name", "First"},
                                 {"last_name", "Last"},
                                 {"stats", json::object{{"gamesPlayed", 3}, {"wins", 1}}},
                                 {"created_at", "2026-01-01T00:00:00.000Z"},
                                 {"updated_at", "2026-01-01T00:00:00.000Z"}});
  }
  // Moving `users` avoids holding a second copy of the million records while the memory is
  // measured.
  const json::value body = json::object{
      {"mode", "replace"}, {"incoming", json::object{{"format", "brennix-db-v1"}, {"users", std::move(users)}}}};
  TempStore store;
  const PeakMemory memory(state);
  for (auto _ : state) benchmark::DoNotOptimize(must(db_request("/import/legacy-json", body)));
}
// A fixed count keeps the library from calling the function again to find one, which would repeat
// the costly setup.
BENCHMARK(BM_LegacyImportMillionPlayers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
