/*
 * Sends exports and imports through the store's requests and checks what they leave behind. A test
 * fills the local store, takes a file from a second store's export or builds one from SQL, imports
 * it, and compares rows, logins or the content() text with the state before; refusals must leave
 * that text equal. Files built from SQL hold what the tests need to choose themselves, such as
 * ids, timestamps and unhashed passwords. Store connection and directory setting are shared, so a
 * change of store closes the connection first.
 */
#include <gtest/gtest.h>

#include "import_staging.hpp"
#include "password_hash.hpp"
#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

class Imports : public StoreTest {
 protected:
  // Local content: alice (1) with saves g1 and g2, bob (2).
  void seed() {
    create("alice", "a-pw", "Alice", "Ames");
    create("bob", "b-pw", "Bob", "Bell");
    request("/matches/save", R"({"userid": 1, "gameId": "g1", "title": "One", "state": {"turn": 1}})");
    request("/matches/save", R"({"userid": 1, "gameId": "g2", "title": "Two", "state": {"turn": 2}})");
  }

  // The export of another installation's store, built by `fill`.
  template <class Fill>
  std::string export_of_other_store(Fill&& fill) {
    // The connection closes before each switch, so that the next request opens the store in the
    // new directory. Ids start at 1 again in there, so an id in the export can be that of a
    // different local player.
    close_database();
    brennix::db::testing::set_database_directory(dir_ / ("other" + std::to_string(++other_stores_)));
    fill();
    std::string text = export_text();
    close_database();
    brennix::db::testing::set_database_directory(db_dir());
    return text;
  }

  json::value import(std::string_view data, std::string_view mode, std::string_view on_conflict = "",
                     std::string_view filename = "brennix.db") {
    json::object body{{"data", data}, {"filename", filename}, {"mode", mode}};
    // Left out when empty, which is how the tests reach the default mode; the overwrite test
    // expects it to act like "overwrite".
    if (!on_conflict.empty()) body["onConflict"] = on_conflict;
    return request("/import/sqlite", json::serialize(body));
  }

  static json::value merged() { return json::parse(R"({"ok": true, "merged": true})"); }

  // Gives each export its own directory (other1, other2), so that a second one in a test starts
  // without the first one's players.
  int other_stores_ = 0;
};

TEST_F(Imports, ExportHoldsCommittedChangesStillInTheLog) {
  ASSERT_TRUE(db_init().ok());
  // A reader that keeps its snapshot stops any checkpoint from moving the
  // new pages into the main file.
  auto reader = raw();
  reader->exec("BEGIN");
  // BEGIN alone takes no snapshot; SQLite takes it at the first read. Without this step the
  // checkpoint could move alice into the main file.
  reader->prepare("SELECT COUNT(*) FROM users").step();
  create("alice", "pw");
  with_open_store([](OpenStore& store) { store.connection->exec("PRAGMA wal_checkpoint(PASSIVE);"); });
  ASSERT_GT(std::filesystem::file_size(db_dir() / "brennix.db-wal"), 0u);

  const auto bytes = base64_decode(export_text());
  const auto copy = dir_ / "copy.db";
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(has_sqlite_header(copy));
  // The copy has no log beside it, so alice can be found only if the export put her pages into the
  // file itself.
  Connection exported(copy.string(), SQLITE_OPEN_READONLY);
  auto names = exported.prepare("SELECT name FROM users");
  ASSERT_TRUE(names.step());
  EXPECT_EQ(names.text(0), "alice");
  reader->exec("COMMIT");
}

TEST_F(Imports, ExportThenReplaceBringsBackTheExportedContent) {
  seed();
  const std::string at_export = content();
  const std::string text = export_text();
  // One addition and one deletion after the export; the replace has to undo both, where a merge
  // would leave carol.
  create("carol", "c-pw");
  request("/matches/delete", R"({"userid": 1, "gameId": "g1"})");

  EXPECT_EQ(import(text, "replace"), json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(content(), at_export);
  EXPECT_EQ(request("/users/login", R"({"name": "alice", "password": "a-pw"})").at("ok"), true);
  EXPECT_EQ(request("/users/login", R"({"name": "carol", "password": "c-pw"})").at("ok"), false);
  EXPECT_TRUE(staging_leftovers().empty());
}

TEST_F(Imports, UnusableFilesAreRefusedWithTheStoreUnchanged) {
  seed();
  const std::string exported = export_text();
  const auto full = base64_decode(exported);
  // The first half keeps the SQLite header, so this case passes the header test and must be
  // stopped by the check for damage.
  const std::string half(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2));

  struct Case {
    const char* what;
    std::string data;
    std::string error;  // refusal text, or the start of a rejection text
    bool rejected = false;
  };
  // The NULL state in the last case is allowed, so the complaint is about userid. Its '1' stays
  // text only because the loose schema does not convert it: in a column of INTEGER affinity SQLite
  // would store the number 1 and the row would pass.
  const Case cases[] = {
      {"bad Base64", "this is not Base64!", "Invalid Base64", true},
      {"a text file", base64_of("Just some notes, no database in here.\n"), "Not a SQLite database file."},
      {"a short file", base64_of("SQLite"), "Not a SQLite database file."},
      {"a truncated database", base64_of(half), "The database file is damaged: "},
      {"other tables", database_file_base64(dir_ / "t1.db", "CREATE TABLE players (id INTEGER);"),
       "The file is not a Brennix database: it has no table users."},
      {"a view for a table",
       database_file_base64(dir_ / "t2.db",
                            "CREATE TABLE matches (game_id, userid, title, status, state, updated_at);"
                            "CREATE VIEW users AS SELECT 1 AS userid;"),
       "The file is not a Brennix database: it has no table users."},
      {"a missing column",
       database_file_base64(dir_ / "t3.db",
                            "CREATE TABLE users (userid INTEGER PRIMARY KEY, name, password, last_name, games_played,"
                            " wins, losses, vs_bots, vs_humans, created_at, updated_at);"
                            "CREATE TABLE matches (game_id, userid, title, status, state, updated_at);"),
       "The file is not a Brennix database: the table users has no column first_name."},
      {"a NULL where text belongs",
       database_file_base64(dir_ / "t4.db", (std::string(kLooseSchema) +
                                             "INSERT INTO users VALUES (1, 'n', 'p', NULL, 'l', 0, 0, 0, 0, 0, 't', 't');")
                                                .c_str()),
       "The file is not a Brennix database: row 1 of users has NULL in first_name, where text belongs."},
      {"text where an integer belongs",
       database_file_base64(dir_ / "t5.db",
                            (std::string(kLooseSchema) +
                             "INSERT INTO users VALUES (1, 'n', 'p', 'f', 'l', 0, 0, 0, 0, 0, 't', 't');"
                             "INSERT INTO matches VALUES ('g', '1', 'T', 'open', NULL, 't');")
                                .c_str()),
       "The file is not a Brennix database: row 1 of matches has text in userid, where an integer belongs."},
  };
  const std::string before = content();
  for (const char* mode : {"replace", "merge"}) {
    for (const auto& c : cases) {
      json::object body{{"data", c.data}, {"filename", "upload.db"}, {"mode", mode}};
      const auto outcome = db_request("/import/sqlite", body);
      if (c.rejected) {
        ASSERT_FALSE(outcome.ok()) << c.what << " / " << mode;
        EXPECT_EQ(outcome.error().rfind(c.error, 0), 0u) << c.what << " / " << mode << ": " << outcome.error();
      } else {
        ASSERT_TRUE(outcome.ok()) << c.what << " / " << mode << ": " << outcome.error();
        EXPECT_EQ(outcome.value().at("ok"), false) << c.what << " / " << mode;
        const std::string error(outcome.value().at("error").as_string());
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << " / " << mode << ": " << error;
      }
      EXPECT_EQ(content(), before) << c.what << " / " << mode;
      EXPECT_TRUE(staging_leftovers().empty()) << c.what << " / " << mode;
    }
  }
}

TEST_F(Imports, AFileNameNeverLeavesTheDatabaseDirectory) {
  seed();
  const std::string text = export_text();
  // Counted after seeding and exporting, so their files are in both counts. This covers dir_
  // itself, the check for outside.db the directory above.
  const auto outside_before = std::distance(std::filesystem::directory_iterator(dir_), {});
  EXPECT_EQ(import(text, "merge", "skip", "../../outside.db"), merged());
  EXPECT_EQ(import(text, "replace", "", "..\\..\\outside.db").at("ok"), true);
  EXPECT_EQ(import(text, "merge", "skip", ".."), merged());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), outside_before);
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "outside.db"));
  EXPECT_TRUE(staging_leftovers().empty());
}

TEST(StagingFileName, KeepsOnlyTheSanitisedLastComponent) {
  // The prefix turns even ".." into an ordinary file name. Both kinds of slash end a directory
  // part. Replacement goes byte by byte, so the two UTF-8 bytes c3 a4 become two underscores.
  const std::pair<const char*, const char*> cases[] = {
      {"brennix.db", ".import-17-brennix.db"},
      {"../../x/evil name.db", ".import-17-evil_name.db"},
      {"C:\\Users\\me\\backup.db", ".import-17-backup.db"},
      {"..", ".import-17-.."},
      {"dir/", ".import-17-"},
      {"", ".import-17-"},
      {"b\xc3\xa4m;rm -rf.db", ".import-17-b__m_rm_-rf.db"},
  };
  for (const auto& [filename, staged] : cases) EXPECT_EQ(staging_file_name(17, filename), staged) << filename;
  // The limit of 64 applies to the upload's part alone: with the 11 characters of prefix, 300
  // become 75.
  EXPECT_EQ(staging_file_name(17, std::string(300, 'x')).size(), std::string(".import-17-").size() + 64);
}

TEST_F(Imports, MergeByConflictMode) {
  const std::string text = export_of_other_store([&] {
    create("alice", "a-pw", "Alicia", "Ames-Other");  // same pair as the local alice
    create("dora", "d-pw", "Dora", "Dunn");           // new here
  });
  seed();
  const std::string before = content();

  EXPECT_EQ(import(text, "merge", "cancel"), json::parse(R"({"ok": false, "error": "Cancelled."})"));
  EXPECT_EQ(content(), before);

  // Only alice is in the file twice over: every imported player exists.
  const std::string only_alice = export_of_other_store([&] { create("alice", "a-pw", "Alicia", "Ames-Other"); });
  EXPECT_EQ(import(only_alice, "merge", "skip"), merged());
  EXPECT_EQ(content(), before);

  // Skipping is decided player by player: alice keeps her local first name, while dora from the
  // same file goes in.
  EXPECT_EQ(import(text, "merge", "skip"), merged());
  EXPECT_EQ(request("/users/get", R"({"userid": 1})").at("first_name"), "Alice");
  EXPECT_EQ(request("/users/login", R"({"name": "dora", "password": "d-pw"})").at("ok"), true);
}

TEST_F(Imports, CancelStopsAtTheSecondPlayerAndKeepsNothing) {
  const std::string text = export_of_other_store([&] {
    // Created first, so that dora precedes alice in the file and may already be inserted when the
    // conflict shows; equal content afterwards means her row was undone.
    create("dora", "d-pw");
    create("alice", "a-pw");
  });
  seed();
  const std::string before = content();
  EXPECT_EQ(import(text, "merge", "cancel"), json::parse(R"({"ok": false, "error": "Cancelled."})"));
  EXPECT_EQ(content(), before);
}

TEST_F(Imports, OverwriteTakesNamesCountersAndNewerSaves) {
  seed();  // local g1 at .003, g2 at .004 (the fake clock)
  const auto local_alice = request("/users/get", R"({"userid": 1})");
  const std::string text = export_of_other_store([&] {
    create("alice", "a-pw", "Alicia", "Ames-Other");
    request("/matches/record-finished", R"({"userid": 1, "gameId": "", "statsDelta": {"played": true, "win": true}})");
    request("/matches/save", R"({"userid": 1, "gameId": "g3", "title": "Three"})");
  });
  // The second pass leaves the mode out and expects the same values, which also shows that
  // counters are replaced, not added: a sum would reach 2 games played.
  for (const char* mode : {"overwrite", ""}) {
    EXPECT_EQ(import(text, "merge", mode), merged());
    const auto alice = request("/users/get", R"({"userid": 1})");
    EXPECT_EQ(alice.at("first_name"), "Alicia");
    EXPECT_EQ(alice.at("last_name"), "Ames-Other");
    EXPECT_EQ(alice.at("stats").at("gamesPlayed"), 1);
    EXPECT_EQ(alice.at("stats").at("wins"), 1);
    EXPECT_EQ(alice.at("created_at"), local_alice.at("created_at"));
    EXPECT_EQ(request("/users/login", R"({"name": "alice", "password": "a-pw"})").at("user"), alice);
    // g1 and g2 are missing from the file and must survive its import. The inner query sorts
    // because group_concat joins rows in the order it meets them.
    EXPECT_EQ(scalar_text("SELECT group_concat(game_id || '@' || userid) FROM "
                          "(SELECT game_id, userid FROM matches ORDER BY game_id)"),
              "g1@1,g2@1,g3@1");
  }
}

TEST_F(Imports, SaveTimestampsDecideAndATieKeepsTheLocalSave) {
  seed();
  // The file repeats this timestamp for g1, which makes the tie, and "One" stays. g2 is dated 2099
  // and replaces the local save; g9 goes in despite its 1999 because no local save has that id.
  // The owner, 7 in the file, becomes the local alice, 1.
  const std::string local_g1 = scalar_text("SELECT updated_at FROM matches WHERE game_id = 'g1'");
  const std::string file = database_file_base64(
      dir_ / "saves.db",
      (std::string(kLooseSchema) +
       "INSERT INTO users VALUES (7, 'alice', 'a-pw', 'A', 'B', 0, 0, 0, 0, 0, 't', 't');"
       "INSERT INTO matches VALUES ('g1', 7, 'Imported one', 'open', NULL, '" + local_g1 + "');"
       "INSERT INTO matches VALUES ('g2', 7, 'Imported two', 'open', NULL, '2099-01-01T00:00:00.000Z');"
       "INSERT INTO matches VALUES ('g9', 7, 'Imported old', 'open', NULL, '1999-01-01T00:00:00.000Z');")
          .c_str());
  EXPECT_EQ(import(file, "merge", "overwrite"), merged());
  EXPECT_EQ(scalar_text("SELECT group_concat(game_id || ':' || title || ':' || userid) FROM "
                        "(SELECT * FROM matches ORDER BY game_id)"),
            "g1:One:1,g2:Imported two:1,g9:Imported old:1");
}

TEST_F(Imports, NewPlayersKeepAFreeIdOrFollowANewOneWithTheirSaves) {
  const std::string file = database_file_base64(
      dir_ / "new-players.db",
      (std::string(kLooseSchema) +
       "INSERT INTO users VALUES (5, 'dora', 'd-pw', 'Dora', 'Dunn', 0, 0, 0, 0, 0, 't', 't');"
       "INSERT INTO users VALUES (6, 'erin', 'e-pw', 'Erin', 'East', 0, 0, 0, 0, 0, 't', 't');"
       "INSERT INTO matches VALUES ('erin-game', 6, 'T', 'open', NULL, 't');"
       "INSERT INTO matches VALUES ('nobodys-game', 42, 'T', 'open', NULL, 't');")
          .c_str());
  // Ids 1 to 6 are handed out and the next is 7. With 5 removed again, dora keeps her 5; erin's 6
  // is taken, so she gets 7 and the counter moves to 8.
  for (int i = 1; i <= 6; ++i) create("local" + std::to_string(i), "pw");
  raw()->exec("DELETE FROM users WHERE userid = 5");  // 5 is free, 6 is taken

  EXPECT_EQ(import(file, "merge", "overwrite"), merged());
  EXPECT_EQ(request("/users/login", R"({"name": "dora", "password": "d-pw"})").at("user").at("userid"), 5);
  EXPECT_EQ(request("/users/login", R"({"name": "erin", "password": "e-pw"})").at("user").at("userid"), 7);
  // erin's save follows her from 6 to 7; the one owned by 42, who is not in the file, is left out.
  EXPECT_EQ(scalar_text("SELECT group_concat(game_id || '@' || userid) FROM matches"), "erin-game@7");
  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'next_user_id'"), "8");
}

TEST_F(Imports, AKeptIdAboveTheCounterMovesTheCounter) {
  create("local", "pw");
  const std::string file = database_file_base64(
      dir_ / "high-id.db",
      (std::string(kLooseSchema) + "INSERT INTO users VALUES (40, 'dora', 'd-pw', 'D', 'D', 0, 0, 0, 0, 0, 't', 't');")
          .c_str());
  EXPECT_EQ(import(file, "merge"), merged());
  // "local" had left the counter at 2. If it stayed there, later players would count up to 40 and
  // collide with dora.
  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'next_user_id'"), "41");
}

TEST_F(Imports, PasswordsAsTypedInAnOlderFileMatchAndEndHashed) {
  seed();
  // These passwords are unhashed. alice's must be matched with the local hash, or the file's row
  // would not reach her and her first name would stay Alice; finn's keeps its trailing space,
  // which his login needs.
  const std::string older = database_file_base64(
      dir_ / "older.db",
      (std::string(kLooseSchema) +
       "INSERT INTO users VALUES (1, 'alice', 'a-pw', 'Al', 'Old', 3, 1, 2, 0, 3, '2020-01-01T00:00:00.000Z',"
       " '2020-01-02T00:00:00.000Z');"
       "INSERT INTO users VALUES (9, 'finn', 'f pw ', 'Finn', 'Fox', 0, 0, 0, 0, 0, 't', 't');")
          .c_str());
  EXPECT_EQ(import(older, "merge", "overwrite"), merged());
  EXPECT_EQ(request("/users/get", R"({"userid": 1})").at("first_name"), "Al");
  EXPECT_EQ(request("/users/login", R"({"name": "finn", "password": "f pw "})").at("user").at("userid"), 9);
  auto connection = raw();
  auto rows = connection->prepare("SELECT password FROM users");
  while (rows.step()) EXPECT_TRUE(is_password_hash(rows.text(0))) << rows.text(0);
}

TEST_F(Imports, AGameIdOfAnotherLocalPlayerIsReportedNotTaken) {
  seed();  // g1 belongs to alice
  const std::string from_new_player = export_of_other_store([&] {
    // dora's id in her store is 1, which is also the local id of alice, who owns g1. Ownership
    // must be compared after translating ids, or g1 would pass for alice's own save. bob, 1 in his
    // file and 2 here, tests the same for a player who already exists.
    create("dora", "d-pw");
    request("/matches/save", R"({"userid": 1, "gameId": "g1", "title": "Dora's"})");
  });
  const std::string from_matched_player = export_of_other_store([&] {
    create("bob", "b-pw", "Bob", "Bell");
    request("/matches/save", R"({"userid": 1, "gameId": "g1", "title": "Bob's"})");
  });
  const std::string before = content();
  const auto refused = json::parse(R"({"ok": false, "error":
      "The saved game \"g1\" belongs to another player on this device; nothing was imported."})");
  EXPECT_EQ(import(from_new_player, "merge", "overwrite"), refused);
  EXPECT_EQ(import(from_matched_player, "merge", "overwrite"), refused);
  EXPECT_EQ(content(), before);
}

TEST_F(Imports, AMergeCarriesEachSavesStoredTextUnchanged) {
  seed();
  // A local state that is not valid JSON. The file has no g2, so the merge must neither fail on it
  // nor change it.
  raw()->exec("UPDATE matches SET state = '{broken local' WHERE game_id = 'g2'");
  // Parsing and writing this JSON again would lose its spacing and could respell 1.50 and 1e2;
  // equal text means the state was copied as it stood.
  const char* texts[] = {R"({ "z": 1,  "a": [2, 1.50] })", R"([ 1e2 , "x" ])"};
  const std::string file = database_file_base64(
      dir_ / "texts.db",
      (std::string(kLooseSchema) +
       "INSERT INTO users VALUES (1, 'alice', 'a-pw', 'A', 'B', 0, 0, 0, 0, 0, 't', 't');"
       "INSERT INTO matches VALUES ('s1', 1, 'T', 'open', '" + texts[0] + "', '2099-01-01T00:00:00.000Z');"
       "INSERT INTO matches VALUES ('s2', 1, 'T', 'finished', '" + texts[1] + "', '2099-01-01T00:00:00.000Z');")
          .c_str());
  EXPECT_EQ(import(file, "merge", "overwrite"), merged());
  EXPECT_EQ(scalar_text("SELECT state FROM matches WHERE game_id = 's1'"), texts[0]);
  EXPECT_EQ(scalar_text("SELECT state || status FROM matches WHERE game_id = 's2'"), std::string(texts[1]) + "finished");
  EXPECT_EQ(scalar_text("SELECT state FROM matches WHERE game_id = 'g2'"), "{broken local");
}

TEST_F(Imports, ReplaceWorksWhenTheCurrentFileIsNotADatabase) {
  seed();
  const std::string at_export = content();
  const std::string text = export_text();
  close_database();
  // A log left beside the file could still supply valid pages, so it goes before the file is
  // overwritten. remove() accepts that closing may have deleted it already.
  std::filesystem::remove(db_dir() / "brennix.db-wal");
  std::ofstream(db_file(), std::ios::trunc) << std::string(8192, 'x');
  ASSERT_FALSE(db_init().ok());

  // The replace must work although the store cannot be opened, so it may not depend on reading the
  // old content.
  EXPECT_EQ(import(text, "replace"), json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(content(), at_export);
  EXPECT_EQ(request("/users/login", R"({"name": "bob", "password": "b-pw"})").at("ok"), true);
  EXPECT_TRUE(staging_leftovers().empty());
}

TEST_F(Imports, ReplaceRefusesAFileTheStoreCouldNotOpen) {
  seed();
  const std::string before = content();
  // Two players with the same name and password break the unique index.
  const std::string file = database_file_base64(
      dir_ / "duplicates.db",
      (std::string(kLooseSchema) +
       "INSERT INTO users VALUES (1, 'twin', 'pw', 'A', 'B', 0, 0, 0, 0, 0, 't', 't');"
       "INSERT INTO users VALUES (2, 'twin', 'pw', 'C', 'D', 0, 0, 0, 0, 0, 't', 't');")
          .c_str());
  // The loose schema has no such index, so the file can hold both rows; they clash once the
  // content meets the store's own schema. The answer carries SQLite's message.
  EXPECT_EQ(import(file, "replace"),
            json::parse(R"({"ok": false, "error":
                "The file cannot be used as the store: UNIQUE constraint failed: users.name, users.password."})"));
  EXPECT_EQ(content(), before);
  EXPECT_TRUE(staging_leftovers().empty());
}

TEST_F(Imports, ReplaceTakesAFileOfAnotherPageSize) {
  seed();
  // page_size precedes the schema because SQLite fixes the size when it writes the first table. It
  // cannot change the page size of a database in WAL mode, which is what sets this replace apart.
  const std::string file = database_file_base64(
      dir_ / "small-pages.db",
      (std::string("PRAGMA page_size = 1024;") + kLooseSchema +
       "INSERT INTO users VALUES (4, 'gus', 'g-pw', 'Gus', 'Gray', 0, 0, 0, 0, 0, 't', 't');")
          .c_str());
  EXPECT_EQ(import(file, "replace"), json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(request("/users"), json::parse(R"([{"userid": 4, "name": "gus", "first_name": "Gus",
      "last_name": "Gray", "stats": {"gamesPlayed": 0, "wins": 0, "losses": 0, "vsBots": 0, "vsHumans": 0},
      "created_at": "t", "updated_at": "t"}])"));
  EXPECT_EQ(request("/users/login", R"({"name": "gus", "password": "g-pw"})").at("ok"), true);
  EXPECT_EQ(scalar_text("PRAGMA page_size"), "1024");
  EXPECT_EQ(scalar_text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'schema_version'"), "2");
  // The new player continues after the file's largest id.
  EXPECT_EQ(create("hal", "pw"), 5);
}

}  // namespace
}  // namespace brennix::db::test
