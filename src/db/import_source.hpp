#pragma once
// An uploaded SQLite file, treated as untrusted: opened read-only and
// defensively, checked for integrity and for the tables and columns the store
// needs (by name), and read strictly into memory before anything local is
// touched. Every problem with the file is an ImportRefused.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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
  std::vector<ImportMatch> matches;

  // The saves of one imported player, in row order.
  std::vector<IncomingSave> saves_of(std::int64_t userid) const;
};

// "file:" URI of a path, every byte outside the unreserved set escaped.
std::string file_uri(const std::filesystem::path& path);

// The checked, read-only connection to the file, and its rows.
std::unique_ptr<Connection> open_import_source(const std::filesystem::path& path);
ImportedDatabase read_import_source(Connection& source);

}  // namespace brennix::db
