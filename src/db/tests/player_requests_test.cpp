/*
 * Sends requests to the player routes and checks replies, stored rows and later logins. A player
 * is identified by the pair of name and password, so one name may belong to several players, and
 * creating or resetting must not produce the same pair twice. Names are trimmed, passwords are
 * taken exactly as typed. Refusals arrive as ordinary replies with ok false and a fixed text. Each
 * test starts with an empty store, so the first player created has id 1.
 */
#include <gtest/gtest.h>

#include "password_hash.hpp"
#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

using PlayerRequests = StoreTest;

constexpr const char* kFill = "Fill name, password, and both full-name fields.";
constexpr const char* kExists = "That username and password already exist. Pick another password or log in.";

// Goes through the serializer so that quotes, tabs and line breaks in a name or password are
// escaped; pasted into a string they would break the JSON.
std::string login_body(std::string_view name, std::string_view password) {
  return json::serialize(json::object{{"name", name}, {"password", password}});
}

TEST_F(PlayerRequests, CreateAnswersTheRecordWithoutPassword) {
  const auto reply = request("/users/create",
                             R"({"name": " alice ", "password": "pw", "firstName": " Alice", "lastName": "Ames "})");
  // Name and both full-name fields lose their outer spaces. The literal time relies on the
  // fixture's clock, and both stamps must show the same moment. The list and the single lookup
  // below must return this very record.
  const auto expected = json::parse(R"({"ok": true, "user": {
      "userid": 1, "name": "alice", "first_name": "Alice", "last_name": "Ames",
      "stats": {"gamesPlayed": 0, "wins": 0, "losses": 0, "vsBots": 0, "vsHumans": 0},
      "created_at": "2026-03-01T09:00:00.001Z", "updated_at": "2026-03-01T09:00:00.001Z"}})");
  EXPECT_EQ(reply, expected);
  EXPECT_EQ(request("/users"), json::array{expected.at("user")});
  EXPECT_EQ(request("/users/get", R"({"userid": 1})"), expected.at("user"));
}

TEST_F(PlayerRequests, CreateRefusesEmptyFieldsButNotABlankPassword) {
  struct Case {
    const char* body;
    const char* error;  // nullptr: created
  };
  // A missing field, a number and a body that is no object all count as empty text, and a lone
  // no-break space is trimmed away to nothing. The password is not trimmed, so one space is a
  // valid password and the last case succeeds.
  const Case cases[] = {
      {R"({"name": "   ", "password": "pw", "firstName": "A", "lastName": "B"})", kFill},
      {R"({"name": "a", "password": "", "firstName": "A", "lastName": "B"})", kFill},
      {R"({"name": "a", "password": "pw", "firstName": "\u00a0", "lastName": "B"})", kFill},
      {R"({"name": "a", "password": "pw", "firstName": "A"})", kFill},
      {R"({"name": "a", "password": 5, "firstName": "A", "lastName": "B"})", kFill},
      {R"("not an object")", kFill},
      {R"({"name": "a", "password": " ", "firstName": "A", "lastName": "B"})", nullptr},
  };
  for (const auto& c : cases) {
    const auto reply = request("/users/create", c.body);
    if (c.error) {
      EXPECT_EQ(reply, json::parse(std::string(R"({"ok": false, "error": ")") + c.error + "\"}")) << c.body;
    } else {
      EXPECT_EQ(reply.at("ok"), true) << c.body;
    }
  }
  // Only the last case may leave a row, so the refused ones wrote nothing.
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM users"), "1");
}

TEST_F(PlayerRequests, APlayerIsTheNameAndPasswordPair) {
  EXPECT_EQ(create("sam", "one"), 1);
  EXPECT_EQ(create("sam", "two"), 2);
  // The name alone may repeat, as the second sam shows; it is the repeated pair that is refused.
  EXPECT_EQ(request("/users/create", R"({"name": "sam", "password": "two", "firstName": "S", "lastName": "T"})"),
            json::parse(std::string(R"({"ok": false, "error": ")") + kExists + "\"}"));
  EXPECT_EQ(request("/users/login", login_body("sam", "one")).at("user").at("userid"), 1);
  EXPECT_EQ(request("/users/login", login_body("sam", "two")).at("user").at("userid"), 2);
}

TEST_F(PlayerRequests, LoginTrimsTheNameButNeverThePassword) {
  create("Zoë", "pass word");
  struct Case {
    std::string name;
    std::string password;
    bool found;
  };
  // White space around the name goes, Unicode spaces included, but its case counts. One space
  // before or after the password is enough to fail.
  const Case cases[] = {
      {"Zoë", "pass word", true},
      {"  Zoë\t\n", "pass word", true},
      {"\u00a0\u3000Zoë\u2003", "pass word", true},
      {"zoë", "pass word", false},
      {"Zoë", " pass word", false},
      {"Zoë", "pass word ", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    const auto reply = request("/users/login", login_body(c.name, c.password));
    if (c.found) {
      EXPECT_EQ(reply.at("ok"), true) << c.name << "/" << c.password;
    } else {
      EXPECT_EQ(reply, json::parse(R"({"ok": false, "error": "Name or password does not match."})"))
          << c.name << "/" << c.password;
    }
  }
}

TEST_F(PlayerRequests, LoginOrCreateFindsOrCreatesWithDefaultNames) {
  const auto created = request("/users/login-or-create", R"({"name": " guest ", "password": "pw", "firstName": " ",
                                                            "lastName": ""})");
  ASSERT_EQ(created.at("ok"), true);
  EXPECT_EQ(created.at("user").at("name"), "guest");
  // A blank first name falls back to the trimmed login name and a blank last name to the word
  // player, where the plain create route would refuse both.
  EXPECT_EQ(created.at("user").at("first_name"), "guest");
  EXPECT_EQ(created.at("user").at("last_name"), "player");

  const auto found = request("/users/login-or-create", R"({"name": "guest", "password": "pw"})");
  // Equality covers updated_at too, so finding an existing player must not touch the record.
  EXPECT_EQ(found, created);
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM users"), "1");
}

TEST_F(PlayerRequests, LoginOrCreateRefusesAnEmptyPasswordEvenWhenSuchAPlayerExists) {
  // The tables must exist before the raw insert. The row is written directly because the create
  // route refuses an empty password, and an empty password would match it if the route got as far
  // as comparing.
  ASSERT_TRUE(db_init().ok());
  raw()->exec(
      "INSERT INTO users (userid, name, password, first_name, last_name, created_at, updated_at) "
      "VALUES (1, 'ghost', '', 'G', 'H', 't', 't')");
  const auto refused = json::parse(R"({"ok": false, "error": "Name and password are required."})");
  EXPECT_EQ(request("/users/login-or-create", R"({"name": "ghost", "password": ""})"), refused);
  EXPECT_EQ(request("/users/login-or-create", R"({"name": "ghost"})"), refused);
  EXPECT_EQ(request("/users/login-or-create", R"({"name": " ", "password": "pw"})"), refused);
}

TEST_F(PlayerRequests, ResetPasswordSelectsTheAccountByFullName) {
  create("kim", "old1", "Kim", "Park");
  create("kimmy", "old2", "Kim", "Park");
  create("lee", "old3", "Lee", "Park");
  const auto reset = [&](const char* body) { return request("/users/reset-password", body); };

  // Kim Park fits two accounts, so nothing is changed until a username decides. A username that
  // fits neither gives the same answer as an unknown full name.
  EXPECT_EQ(reset(R"({"firstName": "Kim", "lastName": "Park", "newPassword": "new"})"),
            json::parse(R"({"ok": false, "error":
                "Several players share that full name. Also enter the username for the account to reset."})"));
  EXPECT_EQ(reset(R"({"firstName": "Kim", "lastName": "Park", "newPassword": "new", "userName": "nobody"})"),
            json::parse(R"({"ok": false, "error": "No player with that full name."})"));
  EXPECT_EQ(reset(R"({"firstName": "Kim", "lastName": "", "newPassword": "new"})"),
            json::parse(R"({"ok": false, "error": "Enter both name fields and a new password."})"));
  EXPECT_EQ(reset(R"({"firstName": "Lee", "lastName": "Park", "newPassword": ""})"),
            json::parse(R"({"ok": false, "error": "Enter both name fields and a new password."})"));

  const auto done = reset(R"({"firstName": " Kim ", "lastName": "Park", "newPassword": "new", "userName": " kimmy"})");
  ASSERT_EQ(done.at("ok"), true);
  EXPECT_EQ(done.at("user").at("userid"), 2);
  EXPECT_EQ(request("/users/login", login_body("kimmy", "new")).at("ok"), true);
  EXPECT_EQ(request("/users/login", login_body("kimmy", "old2")).at("ok"), false);
  // The namesake's password must still work: the reset may change only the chosen row.
  EXPECT_EQ(request("/users/login", login_body("kim", "old1")).at("ok"), true);
}

TEST_F(PlayerRequests, ResetPasswordRefusesAPairThatExistsAndAllowsTheSamePassword) {
  create("sam", "taken", "Sam", "One");
  create("sam", "mine", "Sam", "Two");
  // Both accounts are called sam, so giving the second one the password taken would make two
  // players with the same pair.
  EXPECT_EQ(request("/users/reset-password", R"({"firstName": "Sam", "lastName": "Two", "newPassword": "taken"})"),
            json::parse(R"({"ok": false, "error": "That username and password already exist. Pick another password."})"));

  // Joins the hash and the time with a space. The stored form contains no space, so the first one
  // found is the border between them.
  const std::string before = scalar_text("SELECT password || ' ' || updated_at FROM users WHERE userid = 2");
  const auto same = request("/users/reset-password", R"({"firstName": "Sam", "lastName": "Two", "newPassword": "mine"})");
  ASSERT_EQ(same.at("ok"), true);
  const std::string after = scalar_text("SELECT password || ' ' || updated_at FROM users WHERE userid = 2");
  EXPECT_EQ(after.substr(0, after.find(' ')), before.substr(0, before.find(' ')));
  // The hash parts are equal, since the same name and password always give the same text, so the
  // comparison is decided by the time. It shows that the reset was written even though the
  // password did not change.
  EXPECT_GT(after, before);
}

TEST_F(PlayerRequests, GetAnswersNullForAnyIdThatIsNotAPlayer) {
  create("alice", "pw");
  // A fraction, a string and a missing id are treated like an id nobody has: the answer is null,
  // not an error.
  for (const char* body : {R"({})", R"({"userid": 5.5})", R"({"userid": "1"})", R"({"userid": 2})", "null"}) {
    EXPECT_EQ(request("/users/get", body), nullptr) << body;
  }
}

TEST_F(PlayerRequests, NoReplyCarriesAPasswordAndNoRowHoldsOneAsTyped) {
  create("alice", "secret-one");
  request("/users/login-or-create", R"({"name": "bob", "password": "secret-two"})");
  // Ann Lee is the full name the fixture gives alice. Bob was created without one and got default
  // names, so the reset finds exactly one account.
  request("/users/reset-password", R"({"firstName": "Ann", "lastName": "Lee", "newPassword": "secret-three"})");
  const json::value replies[] = {
      request("/users"),
      request("/users/login", login_body("alice", "secret-three")),
      request("/users/get", R"({"userid": 2})"),
  };
  for (const auto& reply : replies) {
    const std::string text = json::serialize(reply);
    // This also catches a failed login, because the text of that refusal contains the word
    // password.
    EXPECT_EQ(text.find("password"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  }
  auto connection = raw();
  auto rows = connection->prepare("SELECT password FROM users");
  while (rows.step()) EXPECT_TRUE(is_password_hash(rows.text(0))) << rows.text(0);
}

TEST_F(PlayerRequests, RequestTextNeverBecomesSql) {
  // The quote would end a string literal if the name were pasted into SQL. The table surviving and
  // the name coming back unchanged show that it is handled as data.
  const std::string name = "x'); DROP TABLE users; --";
  create(name, "p' OR '1'='1");
  EXPECT_EQ(request("/users/login", login_body(name, "p' OR '1'='1")).at("ok"), true);
  EXPECT_EQ(request("/users/login", login_body(name, "anything")).at("ok"), false);
  EXPECT_EQ(scalar_text("SELECT name FROM users"), name);
}

TEST_F(PlayerRequests, OnlyExactPathsAreRoutes) {
  const auto unknown = json::parse(R"({"ok": false, "error": "Unknown route"})");
  // Case, a trailing slash, a query string, a missing first slash and a bare prefix each make a
  // path unknown; nothing is normalised before the lookup.
  for (const char* path : {"/Users", "/users/", "/users/login?x=1", "users", "", "/init/", "/matches"}) {
    EXPECT_EQ(request(path), unknown) << path;
  }
}

}  // namespace
}  // namespace brennix::db::test
