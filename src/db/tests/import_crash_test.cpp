// A process that dies in the middle of an import leaves a database that
// opens and holds the old content, never part of the new.
#include <gtest/gtest.h>

#include <csignal>

#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

class ImportCrash : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "fast");
    // A file of several hundred pages, so that the copy takes many steps.
    close_database();
    brennix::db::testing::set_database_directory(dir_ / "other");
    const std::string state = "{\"board\": \"" + std::string(3000, 'h') + "\"}";
    for (int i = 0; i < 120; ++i) {
      const auto id = create("player" + std::to_string(i), "pw");
      request("/matches/save", "{\"userid\": " + std::to_string(id) + ", \"gameId\": \"game" + std::to_string(i) +
                                   "\", \"state\": " + state + "}");
    }
    incoming_ = export_text();
    close_database();
    brennix::db::testing::set_database_directory(db_dir());

    create("alice", "a-pw");
    request("/matches/save", R"({"userid": 1, "gameId": "mine", "state": {"turn": 3}})");
    old_content_ = content();
    // The child must not share a connection with this process.
    close_database();
  }

  // Runs the import in a child that kills itself at the given checkpoint.
  void import_killed_at(int step, std::string_view mode) {
    json::object body{{"data", incoming_}, {"mode", mode}, {"onConflict", "overwrite"}};
    EXPECT_EXIT(
        {
          brennix::db::testing::set_import_checkpoint([step](int reached) {
            if (reached == step) std::raise(SIGKILL);
          });
          db_request("/import/sqlite", body);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
  }

  void expect_old_content_then_new() {
    EXPECT_EQ(scalar_text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(content(), old_content_);
    EXPECT_EQ(request("/users/login", R"({"name": "alice", "password": "a-pw"})").at("ok"), true);
  }

  std::string incoming_;
  std::string old_content_;
};

TEST_F(ImportCrash, AKilledReplaceLeavesTheOldDatabase) {
  import_killed_at(1, "replace");
  expect_old_content_then_new();
  EXPECT_EQ(request("/import/sqlite", json::serialize(json::object{{"data", incoming_}, {"mode", "replace"}})),
            json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM users"), "120");
}

TEST_F(ImportCrash, AKilledMergeLeavesTheOldDatabase) {
  import_killed_at(2, "merge");
  expect_old_content_then_new();
  EXPECT_EQ(request("/import/sqlite", json::serialize(json::object{{"data", incoming_}, {"mode", "merge"}})),
            json::parse(R"({"ok": true, "merged": true})"));
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM users"), "121");
}

TEST_F(ImportCrash, AKilledImportLeavesNoStagingFileOnceTheStoreOpens) {
  const std::pair<int, const char*> kills[] = {{1, "replace"}, {3, "replace"}, {2, "merge"}};
  for (const auto& [step, mode] : kills) {
    import_killed_at(step, mode);
    EXPECT_FALSE(staging_leftovers().empty()) << mode << " killed at " << step;
    ASSERT_TRUE(db_init().ok());
    EXPECT_TRUE(staging_leftovers().empty()) << mode << " killed at " << step;
    EXPECT_EQ(content(), old_content_);
    close_database();
  }
}

}  // namespace
}  // namespace brennix::db::test
