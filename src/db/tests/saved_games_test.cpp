/*
 * Drives the saved-game requests (save, open, delete and record-finished) as JSON through
 * request() and compares the answers exactly. Where an answer cannot show what was stored,
 * scalar_text() and raw() read or alter the rows over a second connection. SetUp makes alice and
 * then bob in an empty store, so they have the ids 1 and 2 that the literal bodies below rely on.
 * The base fixture's clock moves one millisecond per reading, which fixes the timestamps and gives
 * saves a definite order.
 */
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

class SavedGames : public StoreTest {
 protected:
  void SetUp() override {
    // Must run first: it points the store at a fresh directory and sets the clock before the first
    // player is created.
    StoreTest::SetUp();
    alice_ = create("alice", "pw");
    bob_ = create("bob", "pw");
  }

  // Pastes extra into the body unescaped, so a test can leave out a title or state or send one of
  // the wrong type. With no extra, save(1, "g2") sends {"userid": 1, "gameId": "g2"}.
  json::value save(std::int64_t userid, std::string_view game_id, std::string_view extra = "") {
    std::string body = "{\"userid\": " + std::to_string(userid) + ", \"gameId\": \"" + std::string(game_id) + "\"";
    if (!extra.empty()) body += ", " + std::string(extra);
    return request("/matches/save", body + "}");
  }

  json::value open_of(std::int64_t userid) {
    return request("/matches/open", "{\"userid\": " + std::to_string(userid) + "}");
  }

  std::int64_t alice_ = 0;
  std::int64_t bob_ = 0;
};

TEST_F(SavedGames, SaveStoresCompactSortedStateAndAnswersTheRecord) {
  const auto reply = save(alice_, "g1", R"("title": "First", "state": {"z": 1, "a": [true, {"y": null, "b": 2}]})");
  // The clock starts at 09:00:00.000 and steps before it answers, so .003 is its third reading,
  // after the two players were created.
  EXPECT_EQ(reply, json::parse(R"({"game_id": "g1", "userid": 1, "title": "First", "status": "open",
                                   "state": {"a": [true, {"b": 2, "y": null}], "z": 1},
                                   "updated_at": "2026-03-01T09:00:00.003Z"})"));
  // Comparing parsed objects ignores the order of their keys, so the sorting and the missing
  // spaces can be seen in the stored text alone.
  EXPECT_EQ(scalar_text("SELECT state FROM matches"), R"({"a":[true,{"b":2,"y":null}],"z":1})");
}

TEST_F(SavedGames, SavingAgainReplacesTheRowAndKeepsOrSetsTheTitle) {
  save(alice_, "g1", R"("title": "First", "state": {"turn": 1})");
  EXPECT_EQ(save(alice_, "g1", R"("state": {"turn": 2})").at("title"), "First");
  // A title that is not a string counts as absent, while the empty string on the next line is a
  // title and replaces the old one.
  EXPECT_EQ(save(alice_, "g1", R"("title": 7)").at("title"), "First");
  EXPECT_EQ(save(alice_, "g1", R"("title": "")").at("title"), "");
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM matches"), "1");
  // A new row has no earlier title to keep, so it gets the default.
  EXPECT_EQ(save(alice_, "g2").at("title"), "Game");
}

TEST_F(SavedGames, AMissingOrNullStateIsStoredAsNull) {
  EXPECT_EQ(save(alice_, "g1", R"("state": null)").at("state"), nullptr);
  EXPECT_EQ(save(alice_, "g2").at("state"), nullptr);
  // Tells an SQL NULL from the stored text "null", which would look the same in the answers above.
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM matches WHERE state IS NULL"), "2");
}

TEST_F(SavedGames, AStoredStateThatIsNotJsonIsAnsweredAsNull) {
  save(alice_, "g1", R"("state": {"turn": 1})");
  // Damages the text behind the store's back; the save must still be listed, with only its state
  // lost.
  raw()->exec("UPDATE matches SET state = '{broken'");
  EXPECT_EQ(open_of(alice_).at(0).at("state"), nullptr);
}

TEST_F(SavedGames, SavingNeverTakesAnotherPlayersSave) {
  save(alice_, "shared", R"("title": "Alice's", "state": {"turn": 1})");
  // The records include updated_at, so the later comparison also shows that bob's attempt did not
  // touch the timestamp.
  const auto before = open_of(alice_);
  EXPECT_EQ(save(bob_, "shared", R"("title": "Bob's", "state": {"turn": 9})"),
            json::parse(R"({"ok": false, "error": "That game is saved under another player."})"));
  EXPECT_EQ(open_of(alice_), before);
  EXPECT_EQ(open_of(bob_), json::array());
}

TEST_F(SavedGames, SavingForAMissingPlayerIsRejectedAndWritesNothing) {
  // The text is SQLite's own. By default SQLite checks foreign keys only on connections that
  // switch this on, so the test also fails if the store's connection does not.
  EXPECT_EQ(rejection("/matches/save", R"({"userid": 99, "gameId": "g1"})"), "FOREIGN KEY constraint failed");
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM matches"), "0");
}

TEST_F(SavedGames, OpenListsOnlyOpenSavesOfThePlayerNewestFirst) {
  save(alice_, "old");
  save(alice_, "middle");
  save(bob_, "bobs");
  save(alice_, "new");
  save(alice_, "old");  // saved again: now the newest
  // Gives alice a row that is not open; it must drop out of the list although the player matches.
  raw()->exec("UPDATE matches SET status = 'finished' WHERE game_id = 'middle'");
  std::vector<std::string> ids;
  const auto listed = open_of(alice_);
  for (const auto& record : listed.as_array()) ids.emplace_back(record.at("game_id").as_string());
  EXPECT_EQ(ids, (std::vector<std::string>{"old", "new"}));
  EXPECT_EQ(open_of(99), json::array());
}

TEST_F(SavedGames, DeleteRemovesOnlyTheCallersOwnSave) {
  save(alice_, "g1");
  // Userid 2 is bob. He gets the same answer for alice's save as for one that does not exist.
  EXPECT_EQ(request("/matches/delete", R"({"userid": 2, "gameId": "g1"})"),
            json::parse(R"({"ok": false, "error": "Save not found."})"));
  EXPECT_EQ(request("/matches/delete", R"({"userid": 1, "gameId": "nope"})"),
            json::parse(R"({"ok": false, "error": "Save not found."})"));
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM matches"), "1");
  EXPECT_EQ(request("/matches/delete", R"({"userid": 1, "gameId": "g1"})"), json::parse(R"({"ok": true})"));
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM matches"), "0");
}

TEST_F(SavedGames, RecordFinishedCountsOnlyFlagsThatAreTrue) {
  struct Case {
    const char* delta;
    const char* stats;
  };
  // The cases run in turn on one player, so each stats text is a running total. The second and
  // third add nothing, because 1, "true" and an array are not the JSON value true; the last takes
  // gamesPlayed from 1 to 2.
  const Case cases[] = {
      {R"({"played": true, "win": false, "loss": true, "vsBots": true, "vsHumans": false})",
       R"({"gamesPlayed": 1, "wins": 0, "losses": 1, "vsBots": 1, "vsHumans": 0})"},
      {R"({"played": 1, "win": "true"})", R"({"gamesPlayed": 1, "wins": 0, "losses": 1, "vsBots": 1, "vsHumans": 0})"},
      {R"([true])", R"({"gamesPlayed": 1, "wins": 0, "losses": 1, "vsBots": 1, "vsHumans": 0})"},
      {R"({"played": true, "win": true, "vsHumans": true})",
       R"({"gamesPlayed": 2, "wins": 1, "losses": 1, "vsBots": 1, "vsHumans": 1})"},
  };
  // Timestamps have a fixed width, so comparing them as text below compares them in time.
  std::string updated = request("/users/get", R"({"userid": 1})").at("updated_at").as_string().c_str();
  for (const auto& c : cases) {
    const auto reply = request("/matches/record-finished",
                               std::string(R"({"userid": 1, "gameId": "", "statsDelta": )") + c.delta + "}");
    ASSERT_EQ(reply.at("ok"), true) << c.delta;
    EXPECT_EQ(reply.at("user").at("stats"), json::parse(c.stats)) << c.delta;
    // The row is written even when no flag counts.
    EXPECT_GT(std::string(reply.at("user").at("updated_at").as_string()), updated) << c.delta;
    updated = reply.at("user").at("updated_at").as_string().c_str();
  }
  // A null delta, unlike one without a true flag, leaves the player's row unwritten.
  const auto untouched = request("/matches/record-finished", R"({"userid": 1, "gameId": "", "statsDelta": null})");
  EXPECT_EQ(untouched.at("user").at("updated_at"), json::value(updated));
}

TEST_F(SavedGames, RecordFinishedDeletesOnlyThePlayersOwnSave) {
  save(alice_, "mine");
  save(bob_, "his");
  // Player 1 names bob's save: the game is counted, but the save stays.
  request("/matches/record-finished", R"({"userid": 1, "gameId": "his", "statsDelta": {"played": true}})");
  request("/matches/record-finished", R"({"userid": 1, "gameId": "", "statsDelta": {"played": true}})");
  EXPECT_EQ(scalar_text("SELECT group_concat(game_id) FROM (SELECT game_id FROM matches ORDER BY game_id)"),
            "his,mine");
  request("/matches/record-finished", R"({"userid": 1, "gameId": "mine", "statsDelta": {"played": true}})");
  EXPECT_EQ(scalar_text("SELECT group_concat(game_id) FROM matches"), "his");
}

TEST_F(SavedGames, RecordFinishedForAMissingPlayerAnswersOkFalseOnly) {
  EXPECT_EQ(request("/matches/record-finished", R"({"userid": 42, "gameId": "g", "statsDelta": {"played": true}})"),
            json::parse(R"({"ok": false})"));
}

TEST_F(SavedGames, AFailedStatisticsUpdateKeepsTheSave) {
  save(alice_, "g1");
  // The largest 64-bit integer, so one more win cannot be stored.
  raw()->exec("UPDATE users SET wins = 9223372036854775807 WHERE userid = 1");
  EXPECT_EQ(rejection("/matches/record-finished", R"({"userid": 1, "gameId": "g1", "statsDelta": {"win": true}})"),
            "A statistics counter is at its largest value.");
  // The statistics and the deletion succeed or fail together; otherwise the player would lose the
  // save without the game being counted.
  EXPECT_EQ(scalar_text("SELECT game_id FROM matches"), "g1");
  EXPECT_EQ(scalar_text("SELECT wins FROM users WHERE userid = 1"), "9223372036854775807");
}

}  // namespace
}  // namespace brennix::db::test
