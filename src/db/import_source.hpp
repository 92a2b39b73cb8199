#pragma once
// An uploaded SQLite file, treated as untrusted: opened read-only and
// defensively, checked for integrity and for the tables and columns the store
// needs (by name), and read strictly into memory before anything local is
// touched. Every problem with the file is an ImportRefused.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "import_merge.hpp"

namespace brennix::db {

class Connection;

struct ImportMatch {
  std::string game_id;
  std::int64_t userid = 0;
  std::string title;
  std::string status;
  std::optional<std::string> state;
  std::string updated_at;
};

struct ImportedDatabase {
  std::vector<ImportUser> users;
  std::unordered_map<std::int64_t, std::vector<IncomingSave>> saves_by_user;

  // The saves of one imported player, in row order.
  const std::vector<IncomingSave>& saves_of(std::int64_t userid) const;
};

// "file:" URI of a path, every byte outside the unreserved set escaped.
std::string file_uri(const std::filesystem::path& path);

// The checked, read-only connection to the file, and its rows.
std::unique_ptr<Connection> open_import_source(const std::filesystem::path& path);
// Every row, checked, in row order: for the merge, which needs them all
// before its transaction.
ImportedDatabase read_import_source(Connection& source);

// The rows one at a time, checked, in row order.
void for_each_import_user(Connection& source, const std::function<void(ImportUser&&)>& take);
void for_each_import_match(Connection& source, const std::function<void(ImportMatch&&)>& take);
std::int64_t count_import_users(Connection& source);
// The file's own `next_user_id`, when its `meta` is a table holding one.
std::optional<std::int64_t> import_next_user_id(Connection& source);

}  // namespace brennix::db
