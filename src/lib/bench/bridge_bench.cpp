// The window's side of a long import, through the command bridge: how long
// handing a legacy document of players over (as the JSON text the page
// sends) holds the caller, how quickly the progress answers while the import
// works, and how long the import takes. Passwords come as typed (hashed at
// the product iteration count) or, with "stored", already in stored form.
// Usage: brennix_bridge_bench [players] [typed|stored]   (default 10000 typed)
#include <boost/json/object.hpp>
#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>

#include "command_bridge.hpp"
#include "store_slot.hpp"
#include "store_testing.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Peak resident memory of this process in MB.
double peak_memory_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const long players = argc > 1 ? std::atol(argv[1]) : 10000;
  const bool stored = argc > 2 && std::string_view(argv[2]) == "stored";
  const std::string password = stored ? "pbkdf2-sha256$600000$" + std::string(64, 'a') : "typed pw";
  std::string pattern = (std::filesystem::temp_directory_path() / "brennix-bridge-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  brennix::db::testing::set_database_directory(pattern);

  boost::json::array users;
  for (long i = 1; i <= players; ++i) {
    users.push_back(boost::json::object{{"userid", i}, {"name", "player" + std::to_string(i)}, {"password", password}});
  }
  brennix::CallArguments args;
  args.json = boost::json::serialize(boost::json::object{
      {"path", "/import/legacy-json"},
      {"body", boost::json::object{{"mode", "replace"},
                                   {"incoming", boost::json::object{{"format", "brennix-db-v1"},
                                                                    {"users", std::move(users)}}}}}});

  std::promise<brennix::CommandOutcome> answered;
  auto answer = answered.get_future();
  const auto start = Clock::now();
  brennix::dispatch_command("db_request", std::move(args),
                            [&](brennix::CommandOutcome outcome) { answered.set_value(std::move(outcome)); });
  const auto handed_over = Clock::now() - start;

  Clock::duration slowest_progress{};
  long progress_calls = 0;
  while (answer.wait_for(std::chrono::milliseconds(250)) == std::future_status::timeout) {
    const auto asked = Clock::now();
    brennix::dispatch_command("db_import_progress", {}, [&](brennix::CommandOutcome outcome) {
      const auto& value = outcome.value();
      if (++progress_calls % 40 == 0) {
        std::fprintf(stderr, "  %lld of %lld players\n", static_cast<long long>(value.at("done").as_int64()),
                     static_cast<long long>(value.at("total").as_int64()));
      }
    });
    slowest_progress = std::max(slowest_progress, Clock::now() - asked);
  }
  const auto took = Clock::now() - start;
  const auto outcome = answer.get();

  std::printf("players                      %ld\n", players);
  std::printf("import answered              %s\n", outcome.ok() ? "ok" : outcome.error().c_str());
  std::printf("import time                  %.1f s\n", millis(took) / 1000);
  std::printf("hand-over held the caller    %.3f ms\n", millis(handed_over));
  std::printf("progress answers             %ld, slowest %.3f ms\n", progress_calls, millis(slowest_progress));
  std::printf("peak memory                  %.0f MB\n", peak_memory_mb());
  brennix::db::close_database();
  std::filesystem::remove_all(pattern);
  return outcome.ok() ? 0 : 1;
}
