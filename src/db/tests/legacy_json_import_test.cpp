/*
 * Sends JSON documents to the two legacy import routes and checks the result through replies,
 * logins and direct SQL. The plain route replaces the store or merges into it, as mode and
 * onConflict say; the other imports only into an empty store. Imported passwords arrive as typed
 * and are hashed on the way in, so a login with the typed text proves the import. Tests of refused
 * or cancelled imports compare the whole content before and after, since such an import must
 * change nothing.
 */
#include <gtest/gtest.h>

#include "password_hash.hpp"
#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

class LegacyImport : public StoreTest {
 protected:
  // The incoming text is pasted in as raw JSON, so a test can pass an object, a number or null.
  // Mode and conflict are put between quotes without escaping and must therefore be plain words.
  json::value legacy(std::string_view incoming, std::string_view mode = "replace", std::string_view on_conflict = "") {
    return request("/import/legacy-json", "{\"incoming\": " + std::string(incoming) + ", \"mode\": \"" +
                                              std::string(mode) + "\", \"onConflict\": \"" + std::string(on_conflict) +
                                              "\"}");
  }
  json::value if_empty(std::string_view incoming) {
    return request("/import/legacy-json-if-empty", "{\"incoming\": " + std::string(incoming) + "}");
  }
};

// The gaps are deliberate inputs: bob has no stats or times and g2 has no title, status or state,
// so defaults must fill them. nextUserId is 3 although id 7 is in use.
constexpr const char* kDocument = R"({"format": "brennix-db-v1", "nextUserId": 3,
  "users": [
    {"userid": 1, "name": "alice", "password": "a pw", "first_name": "Alice", "last_name": "Ames",
     "stats": {"gamesPlayed": 4, "wins": 2, "losses": 2, "vsBots": 1, "vsHumans": 3},
     "created_at": "2023-01-01T00:00:00.000Z", "updated_at": "2023-02-01T00:00:00.000Z"},
    {"userid": 7, "name": "bob", "password": "b-pw", "first_name": "Bob", "last_name": "Bell"}],
  "matches": [
    {"game_id": "g1", "userid": 1, "title": "Old game", "status": "open", "state": {"z": 1, "a": 2},
     "updated_at": "2023-02-02T00:00:00.000Z"},
    {"game_id": "g2", "userid": 7}]})";

TEST_F(LegacyImport, ReplaceTakesTheDocumentWithDefaultsAndHashedPasswords) {
  create("zed", "z-pw");
  EXPECT_EQ(legacy(kDocument), json::parse(R"({"ok": true, "replaced": true})"));
  // Zed was in the store before the import and must be gone: replace drops the old players instead
  // of adding to them.
  EXPECT_EQ(request("/users/login", R"({"name": "zed", "password": "z-pw"})").at("ok"), false);

  const auto alice = request("/users/login", R"({"name": "alice", "password": "a pw"})").at("user");
  EXPECT_EQ(alice.at("stats"), json::parse(R"({"gamesPlayed": 4, "wins": 2, "losses": 2, "vsBots": 1, "vsHumans": 3})"));
  EXPECT_EQ(alice.at("created_at"), "2023-01-01T00:00:00.000Z");
  const auto bob = request("/users/login", R"({"name": "bob", "password": "b-pw"})").at("user");
  EXPECT_EQ(bob.at("userid"), 7);
  EXPECT_EQ(bob.at("created_at"), bob.at("updated_at"));  // both the import time
  EXPECT_EQ(bob.at("stats").at("gamesPlayed"), 0);

  // The document has z before a; the state is stored with its keys sorted and without spaces.
  EXPECT_EQ(scalar_text("SELECT state FROM matches WHERE game_id = 'g1'"), R"({"a":2,"z":1})");
  // In SQL, joining text with NULL gives NULL, so a missing title or status could not slip through
  // as an empty part. The final 1 means the state itself is NULL.
  EXPECT_EQ(scalar_text("SELECT title || '/' || status || '/' || (state IS NULL) FROM matches WHERE game_id = 'g2'"),
            "Game/open/1");
  // The largest id is 7, so 7 + 1 = 8 wins over the document's 3. Keeping 3 would let the counter
  // run into bob's id later.
  EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'next_user_id'"), "8");
  auto connection = raw();
  auto rows = connection->prepare("SELECT password FROM users");
  while (rows.step()) EXPECT_TRUE(is_password_hash(rows.text(0)));
}

TEST_F(LegacyImport, NextUserIdIsTheGreaterOfTheDocumentsAndTheLargestIdPlusOne) {
  // With ids 1 and 7 the floor is 8: a stated 3 is raised to 8, while a stated 20 is kept. A users
  // value that is not a list counts as no players, which gives 1. Each replace clears the case
  // before it, so the same ids can be used again.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"format": "brennix-db-v1", "nextUserId": 3, "users": [{"userid": 1, "name": "a"}, {"userid": 7, "name": "b"}]})",
       "8"},
      {R"({"format": "brennix-db-v1", "nextUserId": 20, "users": [{"userid": 1, "name": "a"}, {"userid": 7, "name": "b"}]})",
       "20"},
      {R"({"format": "brennix-db-v1", "users": "not a list"})", "1"},
  };
  for (const auto& [document, next] : cases) {
    EXPECT_EQ(legacy(document).at("ok"), true) << document;
    EXPECT_EQ(scalar_text("SELECT value FROM meta WHERE key = 'next_user_id'"), next) << document;
  }
}

TEST_F(LegacyImport, AFailingReplaceKeepsThePreviousContent) {
  create("zed", "z-pw");
  const std::string before = content();
  // In the first case the save has no owner, in the second two players share id 1. Both are found
  // by SQLite while rows are being written, so the old content survives only if the whole replace
  // is rolled back.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"format": "brennix-db-v1", "users": [{"userid": 1, "name": "a"}], "matches": [{"game_id": "g"}]})",
       "FOREIGN KEY constraint failed"},
      {R"({"format": "brennix-db-v1", "users": [{"userid": 1, "name": "a"}, {"userid": 1, "name": "b"}]})",
       "UNIQUE constraint failed: users.userid"},
  };
  for (const auto& [document, error] : cases) {
    // These failures come back as a rejected request with SQLite's own message, not as a reply
    // with ok set to false.
    EXPECT_EQ(rejection("/import/legacy-json", "{\"incoming\": " + std::string(document) + ", \"mode\": \"replace\"}"),
              error);
    EXPECT_EQ(content(), before);
  }
}

TEST_F(LegacyImport, RefusesOtherDocumentsAndCancels) {
  create("zed", "z-pw");
  const std::string before = content();
  const auto not_ours = json::parse(R"({"ok": false, "error": "Not a Brenni's database file."})");
  // The format must match exactly, so another version or one trailing space is refused. A value
  // that is not an object gets the same answer, and so does a request without incoming below.
  for (const char* incoming : {R"({"format": "brennix-db-v2"})", R"({"format": "brennix-db-v1 "})", "5", "null"}) {
    EXPECT_EQ(legacy(incoming), not_ours) << incoming;
  }
  EXPECT_EQ(request("/import/legacy-json", R"({"mode": "replace"})"), not_ours);
  EXPECT_EQ(legacy(kDocument, "cancel"), json::parse(R"({"ok": false, "error": "Cancelled."})"));
  EXPECT_EQ(content(), before);
}

TEST_F(LegacyImport, IfEmptyImportsOnceAndNeverTouchesAStoreWithContent) {
  // A foreign document is skipped with ok false and leaves the store empty; otherwise the import
  // on the next line would be skipped as well.
  EXPECT_EQ(if_empty(R"({"format": "other"})"), json::parse(R"({"ok": false, "skipped": true})"));
  EXPECT_EQ(if_empty(kDocument), json::parse(R"({"ok": true, "replaced": true})"));
  const std::string imported = content();
  EXPECT_EQ(if_empty(kDocument), json::parse(R"({"ok": true, "skipped": true})"));
  EXPECT_EQ(content(), imported);
}

// A single player is enough for the store to count as in use; it does not need a save.
TEST_F(LegacyImport, IfEmptySkipsAStoreWithOnePlayerAndNoSaves) {
  create("zed", "z-pw");
  const std::string before = content();
  EXPECT_EQ(if_empty(kDocument), json::parse(R"({"ok": true, "skipped": true})"));
  EXPECT_EQ(content(), before);
}

TEST_F(LegacyImport, MergeOverwritesAMatchedPlayerAndAllocatesForNewOnes) {
  create("alice", "a pw", "Local", "Name");  // id 1, matches the document's alice
  create("carl", "c-pw");                    // id 2
  // Nina is new and gets id 3, after 1 and 2, and her save n1 must follow her from 9 to 3. The
  // save x gives its owner as the string "9", which is no integer id, so it is left out.
  EXPECT_EQ(legacy(R"({"format": "brennix-db-v1", "users": [
      {"userid": 1, "name": "alice", "password": "a pw", "last_name": "Ames", "stats": {"wins": 5}},
      {"userid": 9, "name": "nina", "password": "n-pw"}],
    "matches": [{"game_id": "n1", "userid": 9}, {"game_id": "a1", "userid": 1}, {"game_id": "x", "userid": "9"}]})",
                   "merge", "overwrite"),
            json::parse(R"({"ok": true, "merged": true})"));
  const auto alice = request("/users/get", R"({"userid": 1})");
  // Overwrite takes the whole record: the document gives no first name, so the local one becomes
  // empty instead of being kept.
  EXPECT_EQ(alice.at("first_name"), "");
  EXPECT_EQ(alice.at("last_name"), "Ames");
  EXPECT_EQ(alice.at("stats").at("wins"), 5);
  // Nina's own id 9 is free, yet a legacy merge always allocates.
  EXPECT_EQ(request("/users/login", R"({"name": "nina", "password": "n-pw"})").at("user").at("userid"), 3);
  // The inner SELECT sorts the rows before they are joined, so the expected text has a steady
  // order.
  EXPECT_EQ(scalar_text("SELECT group_concat(game_id || '@' || userid) FROM (SELECT * FROM matches ORDER BY game_id)"),
            "a1@1,n1@3");
}

TEST_F(LegacyImport, MergeSkipAndCancelByConflictMode) {
  create("alice", "a pw");
  const std::string before = content();
  // Alice is in both, and with cancel that one conflict stops the whole merge: bob, who conflicts
  // with nobody, is not added either.
  EXPECT_EQ(legacy(kDocument, "merge", "cancel"), json::parse(R"({"ok": false, "error": "Cancelled."})"));
  EXPECT_EQ(content(), before);
  EXPECT_EQ(legacy(kDocument, "merge", "skip"), json::parse(R"({"ok": true, "merged": true})"));
  // Ann is the first name the fixture gave alice; the document says Alice. Skip keeps the local
  // record and still adds bob, who is new.
  EXPECT_EQ(request("/users/get", R"({"userid": 1})").at("first_name"), "Ann");
  EXPECT_EQ(request("/users/login", R"({"name": "bob", "password": "b-pw"})").at("ok"), true);
}

}  // namespace
}  // namespace brennix::db::test
