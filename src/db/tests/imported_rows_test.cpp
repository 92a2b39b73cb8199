// Every row an import takes passes the checks the store's own writes pass:
// text the page can read, states within the depth bound with finite numbers.
// A row that fails refuses the file with its reason, and whatever a file
// holds, the store's answers stay JSON the page can parse.
#include <gtest/gtest.h>

#include <limits>

#include "sorted_json.hpp"
#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

// Carl and his save are each the first row of their table, so a row appended after them is row 2,
// which is the number the expected reasons name.
constexpr const char* kGoodRows =
    "INSERT INTO users VALUES (5, 'carl', 'c-pw', 'Carl', 'Cole', 0, 0, 0, 0, 0, 't', 't');"
    "INSERT INTO matches VALUES ('carl-1', 5, 'Harbour', 'open', '{\"turn\": 3}', 't');";

// Wraps one object in depth - 1 arrays: nested(3) is [[{"turn": 1}]], three levels counting the
// object. The depth must be at least 1, because 0 would turn -1 into a huge length and the string
// constructor would throw.
std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth - 1), '[') + R"({"turn": 1})" +
         std::string(static_cast<std::size_t>(depth - 1), ']');
}

json::value refused(const std::string& error) { return json::object{{"ok", false}, {"error", error}}; }

// The store starts with one player and one save, so a refused import has content to lose and the
// tests can see whether any of it changed.
class ImportedRows : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    create("alice", "a-pw");
    request("/matches/save", R"({"userid": 1, "gameId": "alice-1", "title": "Mine", "state": {"turn": 1}})");
  }

  // Builds a real SQLite file from the SQL and sends it as base64, the way the route takes it. The
  // counter gives each call its own file name; a reused name would find the tables of the file
  // before it.
  json::value import_file(const std::string& sql, std::string_view mode) {
    const std::string data = database_file_base64(dir_ / ("f" + std::to_string(++files_) + ".db"), sql.c_str());
    return request("/import/sqlite",
                   json::serialize(json::object{{"data", data}, {"mode", mode}, {"onConflict", "overwrite"}}));
  }

  // Hands the document to db_request as a value instead of text. The broken bytes and the infinity
  // in these tests could not pass through a JSON parser, so this is how they reach the import's
  // own checks.
  json::value import_document(json::object document, std::string_view mode) {
    document["format"] = "brennix-db-v1";
    const auto outcome =
        db_request("/import/legacy-json", json::object{{"incoming", std::move(document)}, {"mode", mode}});
    // A rejected request is recorded as a failure and answered as null, so the caller's comparison
    // fails too instead of reading a value that is not there.
    if (!outcome.ok()) ADD_FAILURE() << "rejected: " << outcome.error();
    return outcome.ok() ? outcome.value() : json::value();
  }

  // What the page receives of an answer: it must parse.
  static json::value as_the_page_reads(const json::value& answer) {
    boost::system::error_code error;
    // The parser's default limit is 32 levels, while an accepted state may have 256, plus the list
    // and the save around it. Without the raised limit a valid answer would be reported as broken.
    auto read = json::parse(serialize_sorted(answer), error, {}, {.max_depth = 1000});
    EXPECT_FALSE(error) << error.message();
    return read;
  }

  // Joins the titles in the order of the answer, so a comparison checks both which saves are open
  // and how they are sorted.
  std::string open_titles(std::int64_t userid) {
    const auto saves = as_the_page_reads(request("/matches/open", json::serialize(json::object{{"userid", userid}})));
    std::string titles;
    for (const auto& save : saves.as_array()) titles += std::string(save.at("title").as_string()) + ";";
    return titles;
  }

  int files_ = 0;
};

TEST_F(ImportedRows, ARowThePageCouldNotReadRefusesTheFileWithItsReason) {
  const std::string before = content();
  // Ends just before the title, so each case supplies title, status, state and updated_at. Owner 5
  // is carl from the good rows, which leaves the tested value as the row's one defect.
  const std::string bad_match = "INSERT INTO matches VALUES ('bad', 5, ";
  // CAST from a blob lets SQLite store bytes that are not valid text. The cases cover a stray FF,
  // an encoded surrogate (ED A0 80), an overlong slash (C0 AF) and a sequence cut short (E2 82). A
  // bad byte inside a state is reported as a state that is not JSON. 1e999 is correct JSON but too
  // large for a double, so it has a reason of its own, and nested(257) is one level past the
  // bound.
  const std::pair<std::string, std::string> cases[] = {
      {"INSERT INTO users VALUES (6, CAST(X'6461FF' AS TEXT), 'd', 'D', 'E', 0, 0, 0, 0, 0, 't', 't');",
       "row 2 of users has text that is not UTF-8 in name."},
      {"INSERT INTO users VALUES (6, 'dave', CAST(X'EDA080' AS TEXT), 'D', 'E', 0, 0, 0, 0, 0, 't', 't');",
       "row 2 of users has text that is not UTF-8 in password."},
      {"INSERT INTO users VALUES (6, 'dave', 'd', 'D', CAST(X'C0AF' AS TEXT), 0, 0, 0, 0, 0, 't', 't');",
       "row 2 of users has text that is not UTF-8 in last_name."},
      {bad_match + "CAST(X'54FF' AS TEXT), 'open', NULL, 't');", "row 2 of matches has text that is not UTF-8 in title."},
      {bad_match + "'T', 'open', NULL, CAST(X'E282' AS TEXT));",
       "row 2 of matches has text that is not UTF-8 in updated_at."},
      {bad_match + "'T', 'open', 'not json', 't');", "row 2 of matches has a state that is not JSON."},
      {bad_match + "'T', 'open', '{\"turn\": Infinity}', 't');", "row 2 of matches has a state that is not JSON."},
      {bad_match + "'T', 'open', CAST(X'5B22FF225D' AS TEXT), 't');", "row 2 of matches has a state that is not JSON."},
      {bad_match + "'T', 'open', '{\"turn\": 1e999}', 't');",
       "row 2 of matches has a state that holds a number that is not finite."},
      {bad_match + "'T', 'open', '" + nested(257) + "', 't');",
       "row 2 of matches has a state that nests deeper than 256 levels."},
  };
  for (const auto& [sql, reason] : cases) {
    for (const char* mode : {"replace", "merge"}) {
      // The good rows come before the bad one in the same file, so a check that ran row by row
      // while writing would already have stored carl. The comparison of content below catches that
      // in both modes.
      EXPECT_EQ(import_file(std::string(kLooseSchema) + kGoodRows + sql, mode),
                refused("The file cannot be imported: " + reason))
          << mode << ": " << sql;
      EXPECT_EQ(content(), before) << mode << ": " << sql;
    }
  }
  EXPECT_EQ(open_titles(1), "Mine;");
  EXPECT_TRUE(staging_leftovers().empty());

  // The same file without its bad row is taken whole, a state at the bound
  // included.
  const std::string deepest = bad_match + "'Deep', 'open', '" + nested(256) + "', 'u');";
  // nested(256) is exactly at the bound and must pass, where 257 was refused above. The two
  // together pin the limit to the level.
  EXPECT_EQ(import_file(std::string(kLooseSchema) + kGoodRows + deepest, "merge"),
            json::parse(R"({"ok": true, "merged": true})"));
  // Carl keeps his id 5 through the merge. Deep comes first because its updated_at 'u' sorts after
  // 'u''s neighbour 't', and the list runs from the latest to the earliest.
  EXPECT_EQ(open_titles(5), "Deep;Harbour;");
}

TEST_F(ImportedRows, ALegacyDocumentIsHeldToTheSameChecks) {
  const std::string before = content();
  const json::object bo{{"userid", 1}, {"name", "bo"}, {"password", "b"}};
  // Adds the owner to the save and puts bo beside it, so the document has no dangling owner and
  // the field passed in is the one thing that can be refused.
  const auto with_save = [&](json::object save) {
    save["userid"] = 1;
    return json::object{{"users", json::array{bo}}, {"matches", json::array{std::move(save)}}};
  };
  // A document that came through the window's bridge is parsed JSON, whose
  // text is always UTF-8; these are built by hand to show the check holds.
  const json::object bad_name{
      {"users", json::array{json::object{{"userid", 1}, {"name", "bo\xff"}, {"password", "b"}}}}};
  // A document has no row numbers, so the reason names the player or the game id instead. It
  // repeats a bad name byte for byte, which is why the expected text contains the raw FF as well.
  // Infinity has to be set as a double because JSON has no way to write it.
  const std::pair<json::object, std::string> cases[] = {
      {bad_name, "the player \"bo\xff\" has text that is not UTF-8 in name."},
      {with_save(json::object{{"game_id", "g"}, {"title", "T\xc0"}}),
       "the saved game \"g\" has text that is not UTF-8 in title."},
      {with_save(json::object{{"game_id", "g"}, {"state", json::object{{"x", std::numeric_limits<double>::infinity()}}}}),
       "the saved game \"g\" holds a number that is not finite."},
  };
  for (const auto& [document, reason] : cases) {
    for (const char* mode : {"replace", "merge"}) {
      EXPECT_EQ(import_document(document, mode), refused("The file cannot be used as the store: " + reason)) << mode;
      // The document's bo has alice's id 1, so a replace or merge that began to write before the
      // check would show up here.
      EXPECT_EQ(content(), before) << mode;
    }
  }
  EXPECT_EQ(open_titles(1), "Mine;");
}

TEST_F(ImportedRows, EveryAnswerParsesWhateverTheFileHolds) {
  // Rows another program wrote behind the store's back.
  auto connection = raw();
  // These rows go in over a separate connection and so miss the import checks. The time 'z' sorts
  // after any time that starts with a digit, which puts the odd save ahead of Mine in the answer.
  connection->exec(
      "UPDATE users SET first_name = CAST(X'41FF' AS TEXT);"
      "INSERT INTO matches VALUES ('odd', 1, CAST(X'4FFF' AS TEXT), 'open', '{\"far\": 1e999}', 'z');");
  const auto users = as_the_page_reads(request("/users"));
  // The three bytes are U+FFFD, the replacement character: the stored FF is exchanged for it on
  // the way out, and the valid A before it stays.
  EXPECT_EQ(users.at(0).at("first_name"), "A\xEF\xBF\xBD");
  const auto saves = as_the_page_reads(request("/matches/open", R"({"userid": 1})"));
  ASSERT_EQ(saves.as_array().size(), 2u);
  EXPECT_EQ(saves.at(0).at("title"), "O\xEF\xBF\xBD");
  // 1e999 overflows to infinity when the state is read. JSON cannot express that, so the answer
  // has null in its place and the rest of the save is still delivered.
  EXPECT_EQ(saves.at(0).at("state"), json::parse(R"({"far": null})"));
  EXPECT_EQ(saves.at(1).at("title"), "Mine");
}

TEST_F(ImportedRows, AStoredPasswordOfAnUnknownFormStaysAsItIs) {
  // One value has the known scheme with a count of 20000000, the other a different scheme. Hashing
  // either as if it were typed would destroy it for good.
  const std::string newer = "pbkdf2-sha256$20000000$" + std::string(64, 'a');
  const std::string other = "scrypt$16384$" + std::string(64, 'b');
  const std::string sql = std::string(kLooseSchema) + "INSERT INTO users VALUES (5, 'carl', '" + newer +
                          "', 'C', 'C', 0, 0, 0, 0, 0, 't', 't');"
                          "INSERT INTO users VALUES (6, 'dora', '" + other +
                          "', 'D', 'D', 0, 0, 0, 0, 0, 't', 't');"
                          "INSERT INTO users VALUES (7, 'ed', 'typed', 'E', 'E', 0, 0, 0, 0, 0, 't', 't');";
  // Run after each way in. The stored text must be unchanged, and typing that text must not log
  // in, or a copied database row would serve as a password. Ed's plain password is the control: it
  // has to work, which shows the file was really taken.
  const auto check = [&](const std::string& how) {
    EXPECT_EQ(scalar_text("SELECT password FROM users WHERE name = 'carl'"), newer) << how;
    EXPECT_EQ(scalar_text("SELECT password FROM users WHERE name = 'dora'"), other) << how;
    for (const auto& [name, typed] : {std::pair{"carl", newer}, std::pair{"dora", other}}) {
      EXPECT_EQ(request("/users/login", json::serialize(json::object{{"name", name}, {"password", typed}})),
                json::parse(R"({"ok": false, "error": "Name or password does not match."})"))
          << how << ": " << name;
    }
    EXPECT_EQ(request("/users/login", R"({"name": "ed", "password": "typed"})").at("ok"), true) << how;
  };
  ASSERT_EQ(import_file(sql, "merge").at("ok"), true);
  check("merge");
  ASSERT_EQ(import_file(sql, "replace").at("ok"), true);
  check("replace");
  const json::object document{
      {"users", json::array{json::object{{"userid", 5}, {"name", "carl"}, {"password", newer}},
                            json::object{{"userid", 6}, {"name", "dora"}, {"password", other}},
                            json::object{{"userid", 7}, {"name", "ed"}, {"password", "typed"}}}}};
  ASSERT_EQ(import_document(document, "replace").at("ok"), true);
  check("legacy replace");
  // Closing first makes the check run against a store that is opened anew, so a step at opening
  // that rewrote these passwords would fail here.
  close_database();
  check("reopened");
}

}  // namespace
}  // namespace brennix::db::test
