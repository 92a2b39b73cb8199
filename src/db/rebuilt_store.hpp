#pragma once
// The one way an uploaded SQLite file becomes the store: a new file of the
// store's own schema, built fresh, into which the checked rows of the upload
// are copied. Nothing else of the upload (its triggers, views, indexes,
// constraints, extra tables or columns) comes along.
#include <filesystem>

namespace brennix::db {

class Connection;

// Fills the empty file at `target` from the checked source: players with ids
// within 1 .. kMaxPlayerId and their passwords in stored form, saves of
// players in the file, and a `next_user_id` above every id that still leaves
// an id for a new player. A file that cannot be held so is an ImportRefused
// with the reason.
void build_store_file(const std::filesystem::path& target, Connection& source);

}  // namespace brennix::db
