#pragma once
// A store in a fresh temporary directory for each test, with a low password
// iteration count and a clock that moves one millisecond per reading.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base64.hpp"
#include "player_store.hpp"
#include "sqlite_connection.hpp"
#include "store_slot.hpp"
#include "store_testing.hpp"

namespace brennix::db::test {

namespace json = boost::json;

inline constexpr int kFastIterations = 1000;

inline std::filesystem::path make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brennix-db-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir();
    close_database();
    brennix::db::testing::set_database_directory(dir_ / "database");
    brennix::db::testing::set_password_iterations(kFastIterations);
    brennix::db::testing::set_clock([this] {
      clock_ += std::chrono::milliseconds(1);
      return clock_;
    });
  }

  void TearDown() override {
    close_database();
    brennix::db::testing::set_database_directory(std::nullopt);
    brennix::db::testing::set_earlier_store(std::nullopt);
    brennix::db::testing::set_password_iterations(std::nullopt);
    brennix::db::testing::set_clock({});
    brennix::db::testing::set_import_checkpoint({});
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path db_dir() const { return dir_ / "database"; }
  std::filesystem::path db_file() const { return db_dir() / "brennix.db"; }

  // The answer of a request that must not be rejected.
  json::value request(std::string_view path, std::string_view body_json = "null") {
    const auto outcome = db_request(path, json::parse(body_json));
    if (!outcome.ok()) ADD_FAILURE() << path << " rejected: " << outcome.error();
    return outcome.ok() ? outcome.value() : json::value();
  }

  // The rejection text of a request that must be rejected.
  std::string rejection(std::string_view path, std::string_view body_json = "null") {
    const auto outcome = db_request(path, json::parse(body_json));
    if (outcome.ok()) {
      ADD_FAILURE() << path << " answered " << json::serialize(outcome.value());
      return {};
    }
    return outcome.error();
  }

  // Creates a player and answers its id.
  std::int64_t create(std::string_view name, std::string_view password, std::string_view first = "Ann",
                      std::string_view last = "Lee") {
    json::object body{{"name", name}, {"password", password}, {"firstName", first}, {"lastName", last}};
    const auto reply = request("/users/create", json::serialize(body));
    EXPECT_EQ(reply.at("ok"), true) << json::serialize(reply);
    return reply.at("user").at("userid").as_int64();
  }

  // A separate connection to the database file, for setting up and checking
  // rows behind the store's back.
  std::unique_ptr<Connection> raw() const {
    return std::make_unique<Connection>(db_file().string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  }

  std::string scalar_text(std::string_view sql) const {
    auto connection = raw();
    auto query = connection->prepare(sql);
    if (!query.step()) return "<no row>";
    auto value = query.optional_text(0);
    return value ? *value : "<null>";
  }

  // Every row of the three tables, in a fixed order: equal texts mean the
  // store holds the same content.
  std::string content() const {
    auto connection = raw();
    std::string dump;
    for (const char* sql :
         {"SELECT userid, name, password, first_name, last_name, games_played, wins, losses, vs_bots, vs_humans, "
          "created_at, updated_at FROM users ORDER BY userid",
          "SELECT game_id, userid, title, status, state, updated_at FROM matches ORDER BY game_id",
          "SELECT key, value FROM meta ORDER BY key"}) {
      auto rows = connection->prepare(sql);
      while (rows.step()) {
        for (int i = 0; i < rows.column_count(); ++i) {
          dump += rows.optional_text(i).value_or("<null>");
          dump += '|';
        }
        dump += '\n';
      }
      dump += "--\n";
    }
    return dump;
  }

  std::string export_text() {
    const auto outcome = db_export();
    if (!outcome.ok()) ADD_FAILURE() << "export rejected: " << outcome.error();
    return outcome.ok() ? std::string(outcome.value().as_string()) : std::string();
  }

  // Files the imports left in the database directory.
  std::vector<std::string> staging_leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(db_dir())) {
      const auto name = entry.path().filename().string();
      if (name.rfind(".import-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  std::filesystem::path dir_;
  std::chrono::system_clock::time_point clock_ =
      std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + std::chrono::hours{9};
};

}  // namespace brennix::db::test

namespace brennix::db::test {

// A schema with the store's tables and columns but none of its constraints,
// for files the store's own schema could not hold.
inline constexpr const char* kLooseSchema =
    "CREATE TABLE users (userid INTEGER PRIMARY KEY, name, password, first_name, last_name, games_played, wins,"
    " losses, vs_bots, vs_humans, created_at, updated_at);"
    "CREATE TABLE matches (game_id TEXT PRIMARY KEY, userid, title, status, state, updated_at);";

inline std::string base64_of(std::string_view bytes) {
  return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A database file built by `sql` at `path`, as the Base64 text of its bytes.
inline std::string database_file_base64(const std::filesystem::path& path, const char* sql) {
  std::filesystem::create_directories(path.parent_path());
  {
    Connection connection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    connection.exec(sql);
  }
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return base64_of(bytes);
}

}  // namespace brennix::db::test
