/*
 * Answers requests about players, from a JSON body to a JSON reply: list, fetch, log in, create
 * and reset a password. Names are trimmed, passwords are taken exactly as typed. A login is an
 * account's name together with its password, so several accounts may share a name; one
 * PasswordCheck per request tests the rows of that name and then supplies the stored text for an
 * insert or update. Successful replies are read back from the table, and expected failures return
 * a refusal with a fixed text.
 */
#include "player_requests.hpp"

#include <string>
#include <vector>

#include "password_hash.hpp"
#include "request_fields.hpp"
#include "sqlite_connection.hpp"
#include "store_clock.hpp"
#include "store_replies.hpp"
#include "store_schema.hpp"

namespace brennix::db {
namespace {

// Used for an unknown name and a wrong password alike, so the reply does not tell which it was.
constexpr const char* kLoginMismatch = "Name or password does not match.";
constexpr const char* kFillAllFields = "Fill name, password, and both full-name fields.";
constexpr const char* kAccountExists = "That username and password already exist. Pick another password or log in.";
constexpr const char* kNameAndPasswordRequired = "Name and password are required.";
constexpr const char* kResetFieldsRequired = "Enter both name fields and a new password.";
constexpr const char* kNoSuchFullName = "No player with that full name.";
constexpr const char* kFullNameShared =
    "Several players share that full name. Also enter the username for the account to reset.";
constexpr const char* kResetPasswordTaken = "That username and password already exist. Pick another password.";

// A UserRecord from a row of the columns
// userid, name, first_name, last_name, games_played, wins, losses, vs_bots,
// vs_humans, created_at, updated_at. The password is never read into it.
boost::json::object user_record(const Statement& row) {
  // Columns are read by position: the SELECT lists in get_user_by_id and list_users must keep this
  // order and change together with it.
  return boost::json::object{
      {"userid", row.integer(0)},
      {"name", row.text(1)},
      {"first_name", row.text(2)},
      {"last_name", row.text(3)},
      {"stats",
       boost::json::object{{"gamesPlayed", row.integer(4)},
                           {"wins", row.integer(5)},
                           {"losses", row.integer(6)},
                           {"vsBots", row.integer(7)},
                           {"vsHumans", row.integer(8)}}},
      {"created_at", row.text(9)},
      {"updated_at", row.text(10)},
  };
}

struct NewPlayer {
  std::string name;
  std::string password;
  std::string first_name;
  std::string last_name;
};

// `check` must have been built from this player's name and password, because its stored form is
// what gets written. Empty fields are refused before the lookup, so they cost no hashing.
boost::json::value insert_new_player(Connection& connection, const NewPlayer& player, PasswordCheck& check) {
  if (player.name.empty() || player.password.empty() || player.first_name.empty() || player.last_name.empty()) {
    return refusal(kFillAllFields);
  }
  // Refuses the pair, not the name: a second "ann" with a different password is accepted.
  if (find_user_by_login(connection, player.name, check)) return refusal(kAccountExists);
  const std::string now = now_text();
  // Taken after the refusals, so a refused request uses up no id.
  const std::int64_t userid = allocate_user_id(connection);
  // ?6 stands twice in the statement and gives both timestamps the same value. The counters are
  // not listed and take the table's defaults.
  connection
      .prepare(
          "INSERT INTO users (userid, name, password, first_name, last_name, created_at, updated_at) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)")
      .bind(1, userid)
      .bind(2, player.name)
      .bind(3, check.stored_form())
      .bind(4, player.first_name)
      .bind(5, player.last_name)
      .bind(6, now)
      .run();
  // The row was just inserted on this connection, so the optional holds a value.
  return ok_with("user", *get_user_by_id(connection, userid));
}

}  // namespace

std::optional<boost::json::object> get_user_by_id(Connection& connection, std::int64_t userid) {
  auto query = connection.prepare(
      "SELECT userid, name, first_name, last_name, games_played, wins, losses, vs_bots, vs_humans, created_at, "
      "updated_at FROM users WHERE userid = ?1");
  query.bind(1, userid);
  if (!query.step()) return std::nullopt;
  return user_record(query);
}

// `check` must carry the same `name`, as the name is part of the salt. Rows are tried in order of
// id and the lowest match wins. Three rows stored at 600000 iterations cost one hash, since the
// check remembers it; a row at another count adds one more.
std::optional<std::int64_t> find_user_by_login(Connection& connection, std::string_view name, PasswordCheck& check) {
  auto query = connection.prepare("SELECT userid, password FROM users WHERE name = ?1 ORDER BY userid");
  query.bind(1, name);
  while (query.step()) {
    if (check.matches(query.text(1))) return query.integer(0);
  }
  return std::nullopt;
}

// An empty table gives an empty array, not a refusal.
boost::json::value list_users(Connection& connection) {
  auto query = connection.prepare(
      "SELECT userid, name, first_name, last_name, games_played, wins, losses, vs_bots, vs_humans, created_at, "
      "updated_at FROM users ORDER BY userid");
  boost::json::array users;
  while (query.step()) users.push_back(user_record(query));
  return users;
}

// An unknown id is answered with JSON null instead of a refusal, so callers must test for it.
boost::json::value get_user(Connection& connection, const boost::json::value& body) {
  auto user = get_user_by_id(connection, integer_field(body, "userid"));
  if (!user) return nullptr;
  return std::move(*user);
}

// An empty name or password gets no message of its own; unless a row matches, it ends in the same
// mismatch reply.
boost::json::value login_user(Connection& connection, const boost::json::value& body) {
  const std::string name = trimmed_text_field(body, "name");
  PasswordCheck check(name, text_field(body, "password"));
  const auto userid = find_user_by_login(connection, name, check);
  if (!userid) return refusal(kLoginMismatch);
  return ok_with("user", *get_user_by_id(connection, *userid));
}

// Spaces around the password belong to it; insert_new_player does the checking for empty fields.
boost::json::value create_user(Connection& connection, const boost::json::value& body) {
  NewPlayer player{trimmed_text_field(body, "name"), text_field(body, "password"),
                   trimmed_text_field(body, "firstName"), trimmed_text_field(body, "lastName")};
  PasswordCheck check(player.name, player.password);
  return insert_new_player(connection, player, check);
}

// Tries the login first and creates an account when no row matches, which includes a known name
// with a new password. The insert repeats the lookup, but with the same `check`, so hashes already
// made are reused.
boost::json::value login_or_create_user(Connection& connection, const boost::json::value& body) {
  const std::string name = trimmed_text_field(body, "name");
  const std::string password = text_field(body, "password");
  if (name.empty() || password.empty()) return refusal(kNameAndPasswordRequired);
  PasswordCheck check(name, password);
  if (const auto userid = find_user_by_login(connection, name, check)) {
    return ok_with("user", *get_user_by_id(connection, *userid));
  }
  std::string first_name = trimmed_text_field(body, "firstName");
  std::string last_name = trimmed_text_field(body, "lastName");
  // Fills in missing full-name fields so that the insert's check for empty ones passes: "ann"
  // without them becomes first name "ann", last name "player".
  NewPlayer player{name, password, first_name.empty() ? name : std::move(first_name),
                   last_name.empty() ? std::string("player") : std::move(last_name)};
  return insert_new_player(connection, player, check);
}

// Finds the account by full name, narrowed by username if one is given, and goes on only when
// exactly one is left. The new password must also not collide with another account of the same
// login name.
boost::json::value reset_password(Connection& connection, const boost::json::value& body) {
  const std::string first_name = trimmed_text_field(body, "firstName");
  const std::string last_name = trimmed_text_field(body, "lastName");
  const std::string user_name = trimmed_text_field(body, "userName");
  const std::string new_password = text_field(body, "newPassword");
  if (first_name.empty() || last_name.empty() || new_password.empty()) return refusal(kResetFieldsRequired);

  struct Candidate {
    std::int64_t userid;
    std::string name;
  };
  std::vector<Candidate> candidates;
  {
    auto query = connection.prepare("SELECT userid, name FROM users WHERE first_name = ?1 AND last_name = ?2");
    query.bind(1, first_name).bind(2, last_name);
    while (query.step()) {
      Candidate candidate{query.integer(0), query.text(1)};
      // Two players named Ann Lee with usernames "ann" and "lee" are both kept when no username is
      // sent, which is refused as shared; sending "lee" leaves one.
      if (user_name.empty() || candidate.name == user_name) candidates.push_back(std::move(candidate));
    }
  }
  if (candidates.empty()) return refusal(kNoSuchFullName);
  if (candidates.size() > 1) return refusal(kFullNameShared);
  const Candidate& player = candidates.front();

  // Uses the name from the row, not the request's, which may be empty: the stored form is salted
  // with it.
  PasswordCheck check(player.name, new_password);
  {
    // Two accounts with equal name and password could not be told apart at login. The player's own
    // row is left out, so setting the current password again is accepted.
    auto others = connection.prepare("SELECT password FROM users WHERE name = ?1 AND userid <> ?2");
    others.bind(1, player.name).bind(2, player.userid);
    while (others.step()) {
      if (check.matches(others.text(0))) return refusal(kResetPasswordTaken);
    }
  }
  // The stored form comes from the same `check`, so it is not hashed again if a comparison above
  // already needed the current count.
  connection.prepare("UPDATE users SET password = ?1, updated_at = ?2 WHERE userid = ?3")
      .bind(1, check.stored_form())
      .bind(2, now_text())
      .bind(3, player.userid)
      .run();
  return ok_with("user", *get_user_by_id(connection, player.userid));
}

}  // namespace brennix::db
