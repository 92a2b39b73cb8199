/*
 * Opens an uploaded SQLite file read-only, checks it and turns its rows into import structs.
 * open_import_source must come first: it restricts the connection, then checks integrity and the
 * two required tables before handing the connection out. Both row readers go through
 * for_each_checked_row, which checks storage types, builds the struct, checks its content and
 * passes it to the caller's function; read_import_source collects the results in memory.
 * StoreErrors from reading the file become ImportRefused, while those from the caller's function
 * pass through unchanged.
 */
#include "import_source.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "saved_games.hpp"
#include "sqlite_connection.hpp"
#include "store_error.hpp"
#include "store_schema.hpp"

namespace brennix::db {
namespace {

constexpr const char* kUnreadable = "The file cannot be read as a database: ";
constexpr const char* kDamaged = "The database file is damaged: ";
constexpr const char* kForeign = "The file is not a Brennix database: ";
constexpr const char* kBadRow = "The file cannot be imported: ";

struct Column {
  const char* name;
  int type;  // SQLITE_INTEGER or SQLITE_TEXT
  bool nullable = false;
};

// The order must equal that of the SELECT in for_each_import_user, because check_row pairs entry i
// with result column i. Names are lower case, since check_table looks them up among lowered names.
constexpr std::array<Column, 12> kUserColumns{{
    {"userid", SQLITE_INTEGER},     {"name", SQLITE_TEXT},       {"password", SQLITE_TEXT},
    {"first_name", SQLITE_TEXT},    {"last_name", SQLITE_TEXT},  {"games_played", SQLITE_INTEGER},
    {"wins", SQLITE_INTEGER},       {"losses", SQLITE_INTEGER},  {"vs_bots", SQLITE_INTEGER},
    {"vs_humans", SQLITE_INTEGER},  {"created_at", SQLITE_TEXT}, {"updated_at", SQLITE_TEXT},
}};

// In the order of the SELECT in for_each_import_match. Only `state` may be NULL.
constexpr std::array<Column, 6> kMatchColumns{{
    {"game_id", SQLITE_TEXT},
    {"userid", SQLITE_INTEGER},
    {"title", SQLITE_TEXT},
    {"status", SQLITE_TEXT},
    {"state", SQLITE_TEXT, true},
    {"updated_at", SQLITE_TEXT},
}};

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "NULL";
  }
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

template <std::size_t N>
void check_table(Connection& source, const char* table, const std::array<Column, N>& columns) {
  {
    // A view called "users" would list columns too, so the object's type is checked first. SQLite
    // ignores case in table names, hence NOCASE.
    auto kind = source.prepare("SELECT type FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE");
    kind.bind(1, std::string_view(table));
    if (!kind.step() || kind.text(0) != "table") throw ImportRefused(std::string(kForeign) + "it has no table " + table + ".");
  }
  // Lowered, so a column declared as "UserID" is found as "userid". Further columns in the file do
  // no harm, because the reads name the ones they want.
  std::set<std::string> present;
  auto info = source.prepare("SELECT name FROM pragma_table_info(?1)");
  info.bind(1, std::string_view(table));
  while (info.step()) present.insert(lower(info.text(0)));
  for (const auto& column : columns) {
    if (!present.count(column.name)) {
      throw ImportRefused(std::string(kForeign) + "the table " + table + " has no column " + column.name + ".");
    }
  }
}

// Every value must be of its column's storage type: a file whose rows the
// store would misread is refused whole.
template <std::size_t N>
void check_row(const Statement& row, const char* table, std::size_t row_number, const std::array<Column, N>& columns) {
  // SQLite does not hold a column to its declared type unless the table is STRICT: an INTEGER
  // column can contain 'abc' as text. Such a value in the third user's wins gives "row 3 of users
  // has text in wins, where an integer belongs."
  for (std::size_t i = 0; i < N; ++i) {
    const int type = row.column_type(static_cast<int>(i));
    if (type == columns[i].type || (columns[i].nullable && type == SQLITE_NULL)) continue;
    throw ImportRefused(std::string(kForeign) + "row " + std::to_string(row_number) + " of " + table + " has " +
                        type_name(type) + " in " + columns[i].name + ", where " + type_name(columns[i].type) +
                        " belongs.");
  }
}

ImportRefused unusable_file(const StoreError& error) {
  const char* lead = error.sqlite_code() == SQLITE_CORRUPT ? kDamaged : kUnreadable;
  return ImportRefused(lead + std::string(error.what()) + ".");
}

void check_integrity(Connection& source) {
  // The argument 1 stops the check at the first problem, which is enough to refuse the file. An
  // intact database answers with the single row "ok".
  auto check = source.prepare("PRAGMA integrity_check(1)");
  if (!check.step()) throw ImportRefused(std::string(kDamaged) + "the integrity check answered nothing.");
  const std::string verdict = check.text(0);
  if (verdict != "ok") throw ImportRefused(kDamaged + verdict);
}

}  // namespace

const std::vector<IncomingSave>& ImportedDatabase::saves_of(std::int64_t userid) const {
  // Shared by all players without saves, so that the returned reference stays valid after the
  // call.
  static const std::vector<IncomingSave> kNone;
  const auto found = saves_by_user.find(userid);
  return found == saves_by_user.end() ? kNone : found->second;
}

std::string file_uri(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // SQLite would take a raw "?" or "#" as the end of the path and "%" as an escape. The path "a
  // b?.db" becomes "file:a%20b%3F.db", each escaped byte giving its high and then its low four
  // bits.
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri.push_back(static_cast<char>(c));
    } else {
      uri.push_back('%');
      uri.push_back(kHex[c >> 4]);
      uri.push_back(kHex[c & 0x0f]);
    }
  }
  return uri;
}

std::unique_ptr<Connection> open_import_source(const std::filesystem::path& path) {
  try {
    // Immutable: no locks, no journal, no companion files, nothing written.
    auto source = std::make_unique<Connection>(file_uri(path) + "?mode=ro&immutable=1",
                                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
    sqlite3* db = source->handle();
    // Nothing in the file's schema may run code or reach beyond plain tables.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Set before the integrity check reads the pages. cell_size_check adds sanity checks on b-tree
    // cells as pages are loaded; without memory mapping, a failing read comes back as an error
    // code instead of a signal.
    source->exec("PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0;");
    // Comes before the table checks, so that damage is reported as damage and not as a missing
    // table or column.
    check_integrity(*source);
    check_table(*source, "users", kUserColumns);
    check_table(*source, "matches", kMatchColumns);
    return source;
  } catch (const ImportRefused&) {
    throw;
  } catch (const StoreError& error) {
    throw unusable_file(error);
  }
}

namespace {

// Hands each row of `table`, checked and read by `read`, to `take`. A row
// whose content the store could not hand back to the page (`problem` says
// why) refuses the file. A failure while reading is the file's; one inside
// the taker is the taker's own.
template <std::size_t N, class Read, class Problem, class Take>
void for_each_checked_row(Connection& source, std::string_view select, const char* table,
                          const std::array<Column, N>& columns, Read read, Problem problem, const Take& take) {
  // True only while `take` runs. The handler below uses it to tell a failing read of the file,
  // which refuses the file, from a failure in the caller's own work, such as a local write.
  bool taking = false;
  try {
    auto rows = source.prepare_uncached(select);
    for (std::size_t row = 1; rows.step(); ++row) {
      // Must precede `read`, which takes each value as the type its column should have.
      check_row(rows, table, row, columns);
      auto value = read(rows);
      if (const std::optional<std::string> why = problem(value)) {
        throw ImportRefused(std::string(kBadRow) + "row " + std::to_string(row) + " of " + table + " has " + *why +
                            ".");
      }
      taking = true;
      take(std::move(value));
      taking = false;
    }
  } catch (const ImportRefused&) {
    throw;
  } catch (const StoreError& error) {
    // The flag is still set when `take` has thrown, so its error keeps its own text and code.
    if (taking) throw;
    throw unusable_file(error);
  }
}

std::optional<std::string> text_problem(const char* column) {
  if (!column) return std::nullopt;
  return std::string("text that is not UTF-8 in ") + column;
}

std::optional<std::string> user_problem(const ImportUser& user) { return text_problem(non_utf8_column(user)); }

// Checks the short text columns first, then `state` if there is one; a NULL state is accepted. The
// returned words complete the sentence "row 2 of matches has ...".
std::optional<std::string> match_problem(const ImportMatch& match) {
  if (auto problem =
          text_problem(non_utf8_save_column(match.game_id, match.title, match.status, match.updated_at))) {
    return problem;
  }
  if (!match.state) return std::nullopt;
  if (const char* reason = state_text_problem(*match.state)) return std::string("a state that ") + reason;
  return std::nullopt;
}

}  // namespace

void for_each_import_user(Connection& source, const std::function<void(ImportUser&&)>& take) {
  for_each_checked_row(
      source,
      "SELECT userid, name, password, first_name, last_name, games_played, wins, losses, vs_bots, vs_humans, "
      "created_at, updated_at FROM users",
      "users", kUserColumns,
      [](const Statement& users) {
        // Filled by position, so the SELECT, kUserColumns and the fields of ImportUser must change
        // together. typed_password stays empty even if the file holds a typed password;
        // hash_incoming_passwords sorts that out.
        return ImportUser{users.integer(0), users.text(1),    users.text(2),    users.text(3),
                          users.text(4),    users.integer(5), users.integer(6), users.integer(7),
                          users.integer(8), users.integer(9), users.text(10),   users.text(11)};
      },
      user_problem, take);
}

void for_each_import_match(Connection& source, const std::function<void(ImportMatch&&)>& take) {
  for_each_checked_row(
      source, "SELECT game_id, userid, title, status, state, updated_at FROM matches", "matches", kMatchColumns,
      [](const Statement& matches) {
        return ImportMatch{matches.text(0), matches.integer(1),       matches.text(2),
                           matches.text(3), matches.optional_text(4), matches.text(5)};
      },
      match_problem, take);
}

ImportedDatabase read_import_source(Connection& source) {
  ImportedDatabase imported;
  for_each_import_user(source, [&](ImportUser&& user) { imported.users.push_back(std::move(user)); });
  // check_row has already refused a NULL updated_at, so each save gets a time here and
  // merge_player_saves does not use its fallback for it.
  for_each_import_match(source, [&](ImportMatch&& match) {
    imported.saves_by_user[match.userid].push_back(
        IncomingSave{std::move(match.game_id), std::move(match.title), std::move(match.status), std::move(match.state),
                     std::move(match.updated_at)});
  });
  return imported;
}

std::int64_t count_import_users(Connection& source) {
  try {
    auto count = source.prepare_uncached("SELECT COUNT(*) FROM users");
    return count.step() ? count.integer(0) : 0;
  } catch (const StoreError& error) {
    throw unusable_file(error);
  }
}

// The counter is optional: a missing table, a view, a missing key or a failing query gives nullopt
// and does not refuse the file.
std::optional<std::int64_t> import_next_user_id(Connection& source) {
  try {
    auto kind = source.prepare_uncached("SELECT type FROM sqlite_schema WHERE name = 'meta' COLLATE NOCASE");
    if (!kind.step() || kind.text(0) != "table") return std::nullopt;
    auto value = source.prepare_uncached("SELECT value FROM meta WHERE key = 'next_user_id'");
    // The store writes this value as decimal text, so a counter of another storage type is
    // ignored.
    if (!value.step() || value.column_type(0) != SQLITE_TEXT) return std::nullopt;
    return parse_int64(value.text(0));
  } catch (const StoreError&) {
    // A `meta` of another shape holds no counter the store could use.
    return std::nullopt;
  }
}

}  // namespace brennix::db
