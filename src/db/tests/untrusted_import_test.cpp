// Files handed over by someone else: whatever their schema, ids or states, the
// store keeps its own schema, ids for new players, and every save it accepted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "import_progress.hpp"
#include "import_staging.hpp"
#include "store_schema.hpp"
#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

// Fits a users table of twelve columns in the order of kLooseSchema. Id 5 makes 6 the next free
// one, and the password is plain text, as it was typed.
constexpr const char* kCarl = "INSERT INTO users VALUES (5, 'carl', 'c-pw', 'Carl', 'Cole', 0, 0, 0, 0, 0, 't', 't');";

// Builds database files from SQL, imports them as Base64 and checks what the store made of them.
// Tests compare schema() or content() from before and after an import, then log in and create
// players to show that the store still works.
class UntrustedImport : public StoreTest {
 protected:
  json::value import(std::string_view data, std::string_view mode) {
    return request("/import/sqlite",
                   json::serialize(json::object{{"data", data}, {"mode", mode}, {"onConflict", "overwrite"}}));
  }

  // Numbers the files, because the SQL would fail on tables already there if a path were used
  // twice. They lie beside the database directory, so staging_leftovers() does not list them.
  std::string file(const std::string& sql) { return database_file_base64(dir_ / ("f" + std::to_string(++files_) + ".db"), sql.c_str()); }

  // The store's schema as SQLite keeps it.
  std::string schema() const {
    auto connection = raw();
    // Includes the SQL text, so a changed constraint shows as well as an added object. Sorting
    // makes the order of creation irrelevant.
    auto rows = connection->prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
    std::string dump;
    while (rows.step()) {
      for (int i = 0; i < 4; ++i) dump += rows.optional_text(i).value_or("<null>") + "|";
      dump += "\n";
    }
    return dump;
  }

  // A request whose body nests deeper than the usual test parse allows.
  json::value deep_request(std::string_view path, const std::string& body) {
    // Boost.JSON stops at 32 levels by default; 1000 leaves room for the deepest state here, 500
    // levels, and the body around it.
    const auto outcome = db_request(path, json::parse(body, {}, {.max_depth = 1000}));
    if (!outcome.ok()) ADD_FAILURE() << path << " rejected: " << outcome.error();
    return outcome.ok() ? outcome.value() : json::value();
  }

  static json::value deep_value(const std::string& text) { return json::parse(text, {}, {.max_depth = 1000}); }

  // Answers the whole reply rather than an id, because some callers expect the creation to be
  // refused.
  json::value create_dave() {
    return request("/users/create", R"({"name": "dave", "password": "d-pw", "firstName": "Dave", "lastName": "Dunn"})");
  }

  int files_ = 0;
};

TEST_F(UntrustedImport, AReplacedStoreHoldsExactlyItsOwnSchema) {
  ASSERT_TRUE(db_init().ok());
  // Taken from a store that has seen no import, so it is the measure for each case.
  const std::string own_schema = schema();
  // Leaves the users table open after its last column, so a case can add a constraint or a column
  // before closing it.
  const std::string loose_users =
      "CREATE TABLE matches (game_id TEXT PRIMARY KEY, userid, title, status, state, updated_at);"
      "CREATE TABLE users (userid INTEGER PRIMARY KEY, name, password, first_name, last_name, games_played, wins,"
      " losses, vs_bots, vs_humans, created_at, updated_at";
  // Each file holds carl and something that would harm later writes if its schema were taken over.
  // The trigger would change passwords as soon as dave is inserted, the CHECK would refuse dave,
  // the extra column would refuse an insert that does not name it, and the plain index would let a
  // second dave in.
  const std::pair<const char*, std::string> cases[] = {
      {"a trigger on users", std::string(kLooseSchema) + kCarl +
                                 "CREATE TRIGGER rewrite AFTER INSERT ON users BEGIN"
                                 " UPDATE users SET password = 'owned'; DELETE FROM matches; END;"},
      {"meta as a view", std::string(kLooseSchema) + kCarl +
                             "CREATE VIEW meta AS SELECT 'next_user_id' AS key, '1' AS value;"},
      {"a CHECK", loose_users + ", CHECK (name = 'carl'));" + kCarl},
      {"an extra NOT NULL column", loose_users + ", extra TEXT NOT NULL);" +
                                       "INSERT INTO users VALUES (5, 'carl', 'c-pw', 'Carl', 'Cole', 0, 0, 0, 0, 0, 't',"
                                       " 't', 'x');"},
      {"a plain index under the unique one's name",
       std::string(kLooseSchema) + kCarl + "CREATE INDEX idx_users_name_password ON users (name);"},
      {"extra tables and views", std::string(kLooseSchema) + kCarl +
                                     "CREATE TABLE spy (x); CREATE VIEW peek AS SELECT * FROM users;"
                                     "CREATE INDEX idx_matches_user_status ON matches (title);"},
  };
  // The cases share one store. Each replacement also removes the dave of the case before, so his
  // name is free and his id is 6 again.
  for (const auto& [what, sql] : cases) {
    const std::string data = file(sql);
    ASSERT_EQ(import(data, "replace"), json::parse(R"({"ok": true, "replaced": true})")) << what;
    EXPECT_EQ(schema(), own_schema) << what;
    // Carl has id 5, so 6 shows that the counter came from the imported ids, not from the '1' in
    // the meta view.
    EXPECT_EQ(create_dave().at("user").at("userid"), 6) << what;
    // Two players of one name and password stay impossible.
    EXPECT_EQ(create_dave().at("ok"), false) << what;
    // Done after dave was inserted: a trigger brought along by the file would have replaced carl's
    // password by now.
    EXPECT_EQ(request("/users/login", R"({"name": "carl", "password": "c-pw"})").at("user").at("name"), "carl")
        << what;
    EXPECT_EQ(request("/users/login", R"({"name": "dave", "password": "d-pw"})").at("user").at("name"), "dave")
        << what;
  }
}

TEST_F(UntrustedImport, AFileThatTakesThePlaceOfAnUnreadableStoreIsRebuiltToo) {
  ASSERT_TRUE(db_init().ok());
  const std::string own_schema = schema();
  const std::string data = file(std::string(kLooseSchema) + kCarl +
                                "CREATE TRIGGER rewrite AFTER INSERT ON users BEGIN UPDATE users SET password = 'owned'; END;");
  // Lets go of the files before they are removed and overwritten underneath the store.
  close_database();
  // A log left here could still hold pages of the old store, and the test needs one that is beyond
  // reading.
  std::filesystem::remove(db_dir() / "brennix.db-wal");
  std::filesystem::remove(db_dir() / "brennix.db-shm");
  std::ofstream(db_file(), std::ios::trunc) << std::string(8192, 'x');
  // Confirms the premise that the store cannot be opened; the import must work all the same.
  ASSERT_FALSE(db_init().ok());

  EXPECT_EQ(import(data, "replace"), json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(schema(), own_schema);
  EXPECT_EQ(create_dave().at("ok"), true);
  EXPECT_EQ(request("/users/login", R"({"name": "carl", "password": "c-pw"})").at("ok"), true);
  EXPECT_TRUE(staging_leftovers().empty());
}

TEST_F(UntrustedImport, ReplaceRefusesRowsTheStoreCouldNotHold) {
  create("alice", "a-pw");
  const std::string before = content();
  // Declares no primary keys, so a file can hold the duplicate ids that the store's own tables
  // refuse.
  const std::string keyless =
      "CREATE TABLE users (userid INTEGER, name, password, first_name, last_name, games_played, wins, losses,"
      " vs_bots, vs_humans, created_at, updated_at);"
      "CREATE TABLE matches (game_id TEXT, userid, title, status, state, updated_at);";
  // Pairs each file with its full error. The last one is a case of its own: 9007199254740991 is
  // still a permitted id, but a new player would need the one after it.
  const std::pair<std::string, std::string> cases[] = {
      {keyless + kCarl + "INSERT INTO users VALUES (5, 'dave', 'd-pw', 'Dave', 'Dunn', 0, 0, 0, 0, 0, 't', 't');",
       "The file cannot be used as the store: UNIQUE constraint failed: users.userid."},
      {keyless + kCarl + "INSERT INTO matches VALUES ('g', 5, 'T', 'open', NULL, 't');"
                         "INSERT INTO matches VALUES ('g', 5, 'U', 'open', NULL, 't');",
       "The file cannot be used as the store: UNIQUE constraint failed: matches.game_id."},
      {std::string(kLooseSchema) + kCarl + "INSERT INTO matches VALUES ('lost', 9, 'T', 'open', NULL, 't');",
       "The file cannot be used as the store: the saved game \"lost\" belongs to the player id 9, who is not in the "
       "file."},
      {std::string(kLooseSchema) +
           "INSERT INTO users VALUES (9223372036854775806, 'max', 'm', 'M', 'X', 0, 0, 0, 0, 0, 't', 't');",
       "The file cannot be used as the store: the player \"max\" has the id 9223372036854775806, outside 1 to "
       "9007199254740991."},
      {std::string(kLooseSchema) + "INSERT INTO users VALUES (0, 'zero', 'z', 'Z', 'O', 0, 0, 0, 0, 0, 't', 't');",
       "The file cannot be used as the store: the player \"zero\" has the id 0, outside 1 to 9007199254740991."},
      {std::string(kLooseSchema) +
           "INSERT INTO users VALUES (9007199254740991, 'last', 'l', 'L', 'T', 0, 0, 0, 0, 0, 't', 't');",
       "The file cannot be used as the store: its player ids leave none for new players."},
  };
  for (const auto& [sql, error] : cases) {
    EXPECT_EQ(import(file(sql), "replace"), json::parse(json::serialize(json::object{{"ok", false}, {"error", error}})))
        << sql;
    // A refused replacement must leave the old rows exactly as they were, timestamps and password
    // hashes included.
    EXPECT_EQ(content(), before) << sql;
    // Failed imports have to clear away their working files too.
    EXPECT_TRUE(staging_leftovers().empty()) << sql;
  }
}

TEST_F(UntrustedImport, NoImportLeavesTheStoreWithoutIdsForNewPlayers) {
  create("alice", "a-pw");
  const std::string far_player = std::string(kLooseSchema) +
                                 "INSERT INTO users VALUES (9223372036854775806, 'max', 'm', 'M', 'X', 0, 0, 0, 0, 0,"
                                 " 't', 't');";
  EXPECT_EQ(import(file(far_player), "merge"), json::parse(R"({"ok": true, "merged": true})"));
  // A merge gives the player an id of this store: alice has 1, so max gets 2 and the file's huge
  // id is not taken over.
  EXPECT_EQ(request("/users/login", R"({"name": "max", "password": "m"})").at("user").at("userid"), 2);
  EXPECT_EQ(import(file(std::string(kLooseSchema) +
                        "INSERT INTO users VALUES (9007199254740991, 'last', 'l', 'L', 'T', 0, 0, 0, 0, 0, 't', 't');"),
                   "merge"),
            json::parse(R"({"ok": true, "merged": true})"));
  // The same file content is refused by a replacement, which keeps ids, but a merge can take it,
  // since the player becomes 3.
  EXPECT_EQ(request("/users/login", R"({"name": "last", "password": "l"})").at("user").at("userid"), 3);

  // A counter of the file beyond the page's integers gives way to its ids.
  const std::string far_counter = std::string(kLooseSchema) + kCarl +
                                  "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                  "INSERT INTO meta VALUES ('next_user_id', '9223372036854775806');";
  EXPECT_EQ(import(file(far_counter), "replace"), json::parse(R"({"ok": true, "replaced": true})"));
  // Carl's id 5 plus one; the counter in the file is disregarded.
  EXPECT_EQ(create_dave().at("user").at("userid"), 6);

  // The same rules through the JSON import. Both arguments are pasted in as raw JSON: the members
  // of the users array and the counter.
  const auto legacy = [&](std::string_view users, std::string_view next) {
    return request("/import/legacy-json", R"({"mode": "replace", "incoming": {"format": "brennix-db-v1", "nextUserId": )" +
                                              std::string(next) + R"(, "users": [)" + std::string(users) + "]}}");
  };
  // Two to the power of 62 fits a 64-bit integer, so it is the range check that refuses it, not
  // the parser.
  EXPECT_EQ(legacy(R"({"userid": 4611686018427387904, "name": "far", "password": "f"})", "1"),
            json::parse(R"({"ok": false, "error": "The file cannot be used as the store: the player \"far\" has the)"
                        R"( id 4611686018427387904, outside 1 to 9007199254740991."})"));
  // The same number is harmless as a counter: it is dropped, and the next id is 3 + 1.
  EXPECT_EQ(legacy(R"({"userid": 3, "name": "near", "password": "n"})", "4611686018427387904"),
            json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(create_dave().at("user").at("userid"), 4);
}

TEST_F(UntrustedImport, AllocationStopsWhereThePageStillReadsIdsExactly) {
  ASSERT_TRUE(db_init().ok());
  // The greatest id that may be given out, so exactly one more player fits.
  with_open_store([](OpenStore& store) { meta_set(*store.connection, "next_user_id", "9007199254740991"); });
  EXPECT_EQ(create_dave().at("user").at("userid"), 9007199254740991);
  // The counter now stands one past the limit, and creation is refused although 64 bits would hold
  // the number.
  EXPECT_EQ(rejection("/users/create", R"({"name": "erin", "password": "e", "firstName": "E", "lastName": "F"})"),
            "No player ids are left in this database.");
}

TEST_F(UntrustedImport, ProgressCountsPlayersDoneOfAll) {
  create("alice", "a-pw");
  std::string sql = kLooseSchema;
  // More than 256 players, so that the import reports progress more than once.
  for (int i = 1; i <= 300; ++i) {
    sql += "INSERT INTO users VALUES (" + std::to_string(i) + ", 'p" + std::to_string(i) + "', 'typed', 'F', 'L', 0, 0,"
           " 0, 0, 0, 't', 't');";
  }
  std::vector<ImportProgress> seen;
  brennix::db::testing::set_import_checkpoint([&](int step) {
    // Reads the progress from inside the running import, at the one step that this test watches.
    if (step == 3) seen.push_back(import_progress());
  });
  EXPECT_EQ(import(file(sql), "replace").at("ok"), true);
  // Two reports: 256 players done, then the remaining 44, which makes 300.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].running);
  EXPECT_EQ(seen[0].done, 256);
  EXPECT_EQ(seen[0].total, 300);
  EXPECT_EQ(seen[1].done, 300);
  // By the time the import has answered, it no longer counts as running.
  EXPECT_FALSE(import_progress().running);
  // The last player of the second batch can log in with the plain password from the file.
  EXPECT_EQ(request("/users/login", R"({"name": "p300", "password": "typed"})").at("ok"), true);
}

TEST_F(UntrustedImport, StagingFilesOfDeadImportsGoWhenTheStoreOpens) {
  std::filesystem::create_directories(db_dir());
  // Nothing holds these two, as after a program that was killed, so opening the store removes
  // them.
  std::ofstream(db_dir() / ".import-17-brennix.db") << "left by a killed import";
  std::ofstream(db_dir() / ".import-17-rebuilt.db-journal") << "its companion";
  // Lacks the .import- prefix, so the cleaning must pass it by.
  std::ofstream(db_dir() / "notes.txt") << "not ours";
  {
    // Stands for an import still at work: while this object lives, opening the store must leave
    // its file alone.
    const StagedFile running = create_staging_file(db_dir(), "running.db");
    ASSERT_TRUE(db_init().ok());
    EXPECT_EQ(staging_leftovers(), std::vector<std::string>{running.path().filename().string()});
    close_database();
  }
  // The store was not opened again, yet the file is gone: a staged file does not outlast its
  // object.
  EXPECT_TRUE(staging_leftovers().empty());
  EXPECT_TRUE(std::filesystem::exists(db_dir() / "notes.txt"));
}

TEST_F(UntrustedImport, ASavedStateAlwaysComesBack) {
  create("alice", "a-pw");
  // The object counts as one level, so it is wrapped in depth - 1 arrays: nested(3) gives
  // [[{"turn": 1}]].
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth - 1), '[') + R"({"turn": 1})" +
           std::string(static_cast<std::size_t>(depth - 1), ']');
  };
  const auto save = [&](int depth) {
    return deep_request("/matches/save", R"({"userid": 1, "gameId": "g)" + std::to_string(depth) +
                                             R"(", "state": )" + nested(depth) + "}");
  };
  // Exactly at the limit, which is still accepted.
  EXPECT_EQ(save(256).at("state"), deep_value(nested(256)));
  // Reads the state back from the store: what was accepted for saving must also be readable when
  // listed, not turned into null.
  EXPECT_EQ(request("/matches/open", R"({"userid": 1})").at(0).at("state"), deep_value(nested(256)));
  // The first depth over the limit, and one far beyond it.
  for (const int depth : {257, 500}) {
    EXPECT_EQ(save(depth), json::parse(R"({"ok": false, "error":
        "This game cannot be saved: its state nests deeper than 256 levels."})"))
        << depth;
  }
  // The refused saves left no row behind.
  EXPECT_EQ(scalar_text("SELECT group_concat(game_id) FROM matches"), "g256");

  // The limit holds for imported saves as well, or a file could bring in a state that saving would
  // refuse. After the 300 levels, the text closes the match, the list, the document and the body.
  const std::string deep_document = R"({"mode": "replace", "incoming": {"format": "brennix-db-v1", "users":)"
                                    R"( [{"userid": 1, "name": "bo", "password": "b"}], "matches": [{"game_id": "deep",)"
                                    R"( "userid": 1, "state": )" + nested(300) + "}]}}";
  EXPECT_EQ(deep_request("/import/legacy-json", deep_document),
            json::parse(R"({"ok": false, "error":
                "The file cannot be used as the store: the saved game \"deep\" nests deeper than 256 levels."})"));
  // The refused replacement kept the save made before it.
  EXPECT_EQ(scalar_text("SELECT group_concat(game_id) FROM matches"), "g256");
}

}  // namespace
}  // namespace brennix::db::test
