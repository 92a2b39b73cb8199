/*
 * Checks what happens when the store opens its file, and the parts that opening and writing depend
 * on: creating the schema, rewriting plain passwords of an older file, allocating player ids,
 * reporting an unreadable file, and waiting for another program's lock. Most tests prepare a file
 * or a meta row first, let db_init() or a request open the store, and then inspect the result over
 * a separate connection. SleepWatch replaces SQLite's default VFS for the locking test, so it must
 * exist before the store opens. The last test runs BreakableMutex on its own.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "breakable_mutex.hpp"
#include "password_hash.hpp"
#include "store_schema.hpp"
#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

using StoreOpen = StoreTest;

// The schema of the build before passwords were hashed, holding two players.
void write_older_file(const std::filesystem::path& file, bool with_schema_version) {
  std::filesystem::create_directories(file.parent_path());
  Connection connection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  connection.exec(
      "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "CREATE TABLE users (userid INTEGER PRIMARY KEY, name TEXT NOT NULL, password TEXT NOT NULL,"
      " first_name TEXT NOT NULL, last_name TEXT NOT NULL, games_played INTEGER NOT NULL DEFAULT 0,"
      " wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0, vs_bots INTEGER NOT NULL DEFAULT 0,"
      " vs_humans INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
      "INSERT INTO users (userid, name, password, first_name, last_name, created_at, updated_at) VALUES"
      " (1, 'alice', 'hunter2', 'Alice', 'Ames', '2024-01-01T00:00:00.000Z', '2024-01-02T00:00:00.000Z'),"
      " (2, 'bob', ' spaced ', 'Bob', 'Bell', '2024-01-01T00:00:00.000Z', '2024-01-02T00:00:00.000Z');"
      "INSERT INTO meta VALUES ('next_user_id', '3');");
  // Without this row the file does not say which schema it has, though its tables are the same.
  if (with_schema_version) connection.exec("INSERT INTO meta VALUES ('schema_version', '2');");
}

TEST_F(StoreOpen, FirstCommandCreatesDirectoryFileAndSchema) {
  // The fixture only names the directory; creating it is left to the store.
  ASSERT_FALSE(std::filesystem::exists(db_dir()));
  const auto outcome = db_init();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), (json::object{{"ok", true}, {"path", db_file().string()}}));
  EXPECT_EQ(request("/init"), outcome.value());
  EXPECT_TRUE(db_init().ok());

  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'schema_version'"), "2");
  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'next_user_id'"), "1");
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM users"), "0");
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM matches"), "0");
  // WAL mode is recorded in the database file, so a separate connection sees what the store set.
  EXPECT_EQ(scalar_text("PRAGMA journal_mode"), "wal");
  // A new file holds its schema in the main file, not only in the log.
  EXPECT_EQ(std::filesystem::file_size(db_dir() / "brennix.db-wal"), 0u);
}

TEST_F(StoreOpen, OlderFileWithPlainPasswordsIsRewrittenAndStillLogsIn) {
  write_older_file(db_file(), true);
  ASSERT_TRUE(db_init().ok());
  {
    // The block closes this connection before the logins below use the store.
    auto connection = raw();
    auto rows = connection->prepare("SELECT name, password, updated_at FROM users ORDER BY userid");
    while (rows.step()) {
      EXPECT_TRUE(is_password_hash(rows.text(1))) << rows.text(0);
      // Hashing a password is not a change to the player, so the old timestamp stays.
      EXPECT_EQ(rows.text(2), "2024-01-02T00:00:00.000Z");
    }
  }
  EXPECT_EQ(request("/users/login", R"({"name": "alice", "password": "hunter2"})").at("ok"), true);
  EXPECT_EQ(request("/users/login", R"({"name": "bob", "password": " spaced "})").at("ok"), true);
  // Spaces belong to the password: the hash was made from ' spaced ' without trimming.
  EXPECT_EQ(request("/users/login", R"({"name": "bob", "password": "spaced"})").at("ok"), false);
}

TEST_F(StoreOpen, MissingSchemaVersionResetsCounterWithoutBreakingCreation) {
  write_older_file(db_file(), false);
  ASSERT_TRUE(db_init().ok());
  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'schema_version'"), "2");
  // The counter is reset to 1 with players 1 and 2 present; allocation still
  // hands out a free id.
  EXPECT_EQ(create("carol", "pw"), 3);
  EXPECT_EQ(create("dave", "pw"), 4);
  // Dave got 4, so the counter has caught up and points one past him.
  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'next_user_id'"), "5");
}

TEST_F(StoreOpen, AllocationTakesTheGreaterOfCounterAndLargestIdPlusOne) {
  struct Case {
    const char* stored;
    std::int64_t largest_id;  // 0: no players
    std::int64_t allocated;
  };
  // With 7 stored and largest id 3, the counter wins over 3 + 1; with 3 stored and largest id 10,
  // 10 + 1 wins. Text that is no usable number leaves 0 + 1: letters, a lone sign, a leading
  // space, or 9223372036854775808, one more than 64 bits hold. A plus sign before digits is
  // accepted.
  const Case cases[] = {
      {"1", 0, 1},   {"abc", 0, 1}, {"", 0, 1},   {"+", 0, 1},   {"-5", 0, 1}, {"+7", 0, 7},
      {"7", 3, 7},   {"3", 10, 11}, {"1", 10, 11}, {"9223372036854775808", 0, 1}, {" 4", 0, 1},
  };
  ASSERT_TRUE(db_init().ok());
  for (const auto& c : cases) {
    with_open_store([&](OpenStore& store) {
      auto& connection = *store.connection;
      // The cases share one store, so an earlier player would raise the largest id.
      connection.exec("DELETE FROM users");
      if (c.largest_id > 0) {
        connection
            .prepare(
                "INSERT INTO users (userid, name, password, first_name, last_name, created_at, updated_at) "
                "VALUES (?1, 'p', 'x', 'P', 'Q', 't', 't')")
            .bind(1, c.largest_id)
            .run();
      }
      meta_set(connection, "next_user_id", c.stored);
      EXPECT_EQ(allocate_user_id(connection), c.allocated) << c.stored;
      // The counter is stored as one past the id just given, so for 3 and 10 it becomes 12.
      EXPECT_EQ(meta_get(connection, "next_user_id"), int_to_text(c.allocated + 1)) << c.stored;
    });
  }
}

TEST_F(StoreOpen, AnExhaustedIdRangeIsAnErrorNotAWrap) {
  ASSERT_TRUE(db_init().ok());
  // The largest 64-bit integer: the counter could not be set one past it.
  with_open_store([](OpenStore& store) { meta_set(*store.connection, "next_user_id", "9223372036854775807"); });
  EXPECT_EQ(rejection("/users/create", R"({"name": "a", "password": "b", "firstName": "c", "lastName": "d"})"),
            "No player ids are left in this database.");
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM users"), "0");
}

TEST_F(StoreOpen, AFileThatIsNotADatabaseFailsEveryCommandUntilReplaced) {
  std::filesystem::create_directories(db_dir());
  std::ofstream(db_file()) << "these are not the bytes of a database, but long enough to have a header";
  const auto init = db_init();
  ASSERT_FALSE(init.ok());
  EXPECT_EQ(init.error(), "file is not a database");
  // A later command reports the same cause rather than working on a half-open store.
  EXPECT_EQ(rejection("/users"), "file is not a database");

  std::filesystem::remove(db_file());
  // The failure is not remembered: once the bad file is gone, the next command creates a new
  // store.
  EXPECT_EQ(request("/users"), json::array());
}

// SQLite's busy handler sleeps through the VFS between tries of a locked
// database. While one of these lives, the default VFS notes which threads
// slept, so a test knows that a write is waiting instead of guessing when it
// got there. The VFS itself is never freed: a connection opened through it
// may outlive the watch.
class SleepWatch {
 public:
  SleepWatch() {
    auto& watched = shared();
    // Filled in once per process, since connections of an earlier watch may still be using this
    // VFS.
    std::call_once(watched.registered, [&] {
      watched.vfs = *sqlite3_vfs_find("unix");
      // Needs a name of its own, so that looking up "unix" still finds the original to sleep with
      // and to restore.
      watched.vfs.zName = "brennix-sleep-watch";
      // SQLite takes a plain function pointer here, so the lambda captures nothing and reaches the
      // state through shared().
      watched.vfs.xSleep = [](sqlite3_vfs*, int microseconds) {
        auto& watched = shared();
        {
          // Released before the notification and the real sleep, so slept() can look at the list
          // while this thread is still waiting.
          std::lock_guard guard(watched.mutex);
          watched.sleepers.push_back(std::this_thread::get_id());
        }
        watched.changed.notify_all();
        return sqlite3_vfs_find("unix")->xSleep(sqlite3_vfs_find("unix"), microseconds);
      };
    });
    {
      std::lock_guard guard(watched.mutex);
      // Forgets sleepers of an earlier watch, which would make slept() answer too soon.
      watched.sleepers.clear();
    }
    // The 1 makes it the default. A connection takes its VFS when it is opened, so those already
    // open are not watched.
    sqlite3_vfs_register(&watched.vfs, 1);
  }
  // Makes the unix VFS the default again; the watching one stays registered.
  ~SleepWatch() { sqlite3_vfs_register(sqlite3_vfs_find("unix"), 1); }

  // Whether `thread` has slept on a lock within `timeout`.
  bool slept(std::thread::id thread, std::chrono::milliseconds timeout) {
    auto& watched = shared();
    std::unique_lock lock(watched.mutex);
    // The condition is tested before waiting, so a sleep noted before this call counts too.
    return watched.changed.wait_for(lock, timeout, [&] {
      return std::find(watched.sleepers.begin(), watched.sleepers.end(), thread) != watched.sleepers.end();
    });
  }

 private:
  struct Shared {
    std::once_flag registered;
    sqlite3_vfs vfs{};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> sleepers;
  };
  static Shared& shared() {
    static Shared watched;
    return watched;
  }
};

TEST_F(StoreOpen, ASecondProgramsWriteIsWaitedFor) {
  // Comes before db_init(), so that the store's connection is opened through the watching VFS.
  SleepWatch watch;
  ASSERT_TRUE(db_init().ok());
  // create() below runs the store's write on this thread, so this is the id to look for among the
  // sleepers.
  const auto writer = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false;
  // Needs no lock: the other thread writes it, and it is read after join().
  bool writer_waited = false;
  std::thread other([&] {
    auto connection = raw();
    // Takes the write lock at once, without needing a row to write.
    connection->exec("BEGIN IMMEDIATE");
    {
      std::lock_guard guard(mutex);
      holding = true;
    }
    changed.notify_one();
    // Commits only once the store's write has met the lock and is waiting;
    // the deadline only ends a test whose write never waits.
    writer_waited = watch.slept(writer, std::chrono::seconds(20));
    connection->exec("COMMIT");
  });
  {
    std::unique_lock lock(mutex);
    // Without this, create() could finish before the lock is held and nothing would have to wait.
    changed.wait(lock, [&] { return holding; });
  }
  // Without a busy time-out this write fails at once with "database is locked".
  EXPECT_EQ(create("alice", "pw"), 1);
  other.join();
  EXPECT_TRUE(writer_waited);
}

TEST(BreakableMutex, AnAbnormalEndBreaksItForGoodButStoreErrorsDoNot) {
  BreakableMutex mutex;
  // A StoreError is an ordinary failure of the task: it is passed on and the lock stays usable.
  EXPECT_THROW(mutex.run([]() -> int { throw StoreError("disk I/O error"); }), StoreError);
  EXPECT_EQ(mutex.run([] { return 7; }), 7);

  // Another kind of exception may have left the guarded state half changed, so it is passed on and
  // the lock refuses later tasks.
  EXPECT_THROW(mutex.run([]() -> int { throw std::logic_error("bug"); }), std::logic_error);
  EXPECT_TRUE(mutex.broken());
  try {
    // The refusal is a StoreError, so callers that handle failed commands handle this one too.
    mutex.run([] { return 7; });
    ADD_FAILURE() << "a broken lock was taken";
  } catch (const StoreError& error) {
    EXPECT_STREQ(error.what(), "poisoned lock: another task failed inside");
  }
}

}  // namespace
}  // namespace brennix::db::test
