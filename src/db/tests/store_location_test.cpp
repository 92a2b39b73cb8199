/*
 * Checks how a player store at an earlier path is moved to its present one, and what init answers
 * afterwards. Most tests call adopt_earlier_store() directly on two paths inside the temporary
 * directory, then look at which files exist and which rows can be read. The last two go through
 * db_init() instead, with the earlier path or the data folder set beforehand, because the path and
 * the notice are part of its answer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scoped_env.hpp"
#include "store_error.hpp"
#include "store_location.hpp"
#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

namespace fs = std::filesystem;

class StoreLocation : public StoreTest {
 protected:
  fs::path earlier() const { return db_dir().parent_path() / "bin" / "database" / "brennix.db"; }
  // The place the store chooses by itself when XDG_DATA_HOME is the data folder beside db_dir();
  // the last test relies on that.
  fs::path store() const { return db_dir().parent_path() / "data" / "org.brennix.Brennix" / "database" / "brennix.db"; }

  static bool exists(const fs::path& path) { return fs::exists(path); }
  static std::string names_in(const fs::path& file) {
    // Opened read-only, so looking at a store cannot create a missing one.
    Connection connection(file.string(), SQLITE_OPEN_READONLY);
    auto rows = connection.prepare("SELECT name FROM players ORDER BY name");
    std::string names;
    while (rows.step()) names += rows.text(0) + ";";
    return names;
  }

  // A store as a program killed mid-game leaves it: its last rows only in
  // the write-ahead log beside the file.
  void leave_store_with_log(const fs::path& file, const char* names_sql) {
    const fs::path scratch = db_dir().parent_path() / "scratch" / "brennix.db";
    fs::create_directories(scratch.parent_path());
    fs::create_directories(file.parent_path());
    // Stays open during the copies: closing the last connection would write the log back into the
    // main file and delete it.
    auto writer = connect_store_file(scratch);
    // Without automatic checkpoints the rows stay in the log.
    writer->exec("PRAGMA wal_autocheckpoint = 0; CREATE TABLE players (name TEXT);");
    writer->exec(names_sql);
    // Guards the premise: with an empty log, the tests would pass without showing that its rows
    // are moved.
    ASSERT_GT(fs::file_size(scratch.string() + "-wal"), 0u);
    fs::copy_file(scratch, file);
    fs::copy_file(scratch.string() + "-wal", file.string() + "-wal");
  }
};

TEST_F(StoreLocation, MovesAnEarlierStoreWithWhatItsLogHolds) {
  leave_store_with_log(earlier(), "INSERT INTO players VALUES ('ann'), ('bo');");

  adopt_earlier_store(earlier(), store());

  EXPECT_EQ(names_in(store()), "ann;bo;");
  // The empty suffix stands for the database file itself.
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(exists(earlier().string() + suffix)) << suffix;
  // The folder held nothing else, so it goes too.
  EXPECT_FALSE(exists(earlier().parent_path()));
  EXPECT_FALSE(exists(store().string() + ".moving"));
}

TEST_F(StoreLocation, NeverReplacesAStoreAtTheNewPlace) {
  leave_store_with_log(earlier(), "INSERT INTO players VALUES ('old');");
  {
    // The inner scope closes this connection, so the store at the new place is complete and unused
    // when the move is tried.
    fs::create_directories(store().parent_path());
    auto current = connect_store_file(store());
    current->exec("CREATE TABLE players (name TEXT); INSERT INTO players VALUES ('new');");
  }

  adopt_earlier_store(earlier(), store());

  EXPECT_EQ(names_in(store()), "new;");
  // The earlier store is left whole, log included, since its rows were not taken over.
  EXPECT_TRUE(exists(earlier()));
  EXPECT_TRUE(exists(earlier().string() + "-wal"));
}

TEST_F(StoreLocation, WithNothingEarlierCreatesNothing) {
  adopt_earlier_store(earlier(), store());
  // Not even the folder for the new store may appear.
  EXPECT_FALSE(exists(store().parent_path()));
}

TEST_F(StoreLocation, AFailedMoveKeepsTheEarlierFile) {
  // A folder where the file should be: SQLite cannot open it at all.
  fs::create_directories(earlier());

  EXPECT_THROW(adopt_earlier_store(earlier(), store()), StoreError);

  EXPECT_TRUE(fs::is_directory(earlier()));
  EXPECT_FALSE(exists(store()));
  EXPECT_FALSE(exists(store().string() + ".moving"));
}

// A file there that is no database holds nothing to move: it is kept under
// another name, the store starts at its own place, and the first init says
// so once.
TEST_F(StoreLocation, ADamagedEarlierStoreIsSetAsideAndTheStoreStarts) {
  fs::create_directories(earlier().parent_path());
  std::ofstream(earlier()) << std::string(4096, 'x');
  // Takes the first name for a file set aside, so the damaged store must become ".damaged-2" and
  // this one is not overwritten.
  std::ofstream(earlier().string() + ".damaged") << "set aside before";
  brennix::db::testing::set_earlier_store(earlier());

  const auto first = db_init();
  ASSERT_TRUE(first.ok()) << first.error();
  const fs::path aside = earlier().string() + ".damaged-2";
  EXPECT_EQ(first.value(),
            (json::object{{"ok", true},
                          {"path", db_file().string()},
                          {"notice", "The file at " + earlier().string() +
                                         " is not a player store this program can read (file is not a database);"
                                         " it was kept as " + aside.string() + ", and the player store is now at " +
                                         db_file().string() + "."}}));
  // The notice was given once; a further init answers the plain path.
  EXPECT_EQ(db_init().value(), (json::object{{"ok", true}, {"path", db_file().string()}}));
  EXPECT_EQ(request("/init"), db_init().value());
  EXPECT_FALSE(exists(earlier()));
  // The same size as was written: the file was renamed or copied whole.
  EXPECT_EQ(fs::file_size(aside), 4096u);
  // Id 1 shows that the new store started empty.
  EXPECT_EQ(create("ann", "pw"), 1);

  // Reopening finds nothing at the earlier place any more, so the notice does not return.
  close_database();
  EXPECT_EQ(request("/init"), (json::object{{"ok", true}, {"path", db_file().string()}}));
}

TEST_F(StoreLocation, InitAnswersTheStoreInTheUsersDataFolder) {
  brennix::testing::ScopedEnv env;
  env.set("XDG_DATA_HOME", (db_dir().parent_path() / "data").c_str());
  // Drops the directory the fixture set, so the path has to come from the environment.
  brennix::db::testing::set_database_directory(std::nullopt);

  const auto outcome = db_init();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), (json::object{{"ok", true}, {"path", store().string()}}));
  EXPECT_EQ(request("/init"), outcome.value());
  EXPECT_TRUE(exists(store()));
  close_database();
}

}  // namespace
}  // namespace brennix::db::test
