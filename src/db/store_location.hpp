#pragma once
// Where the player store lives: in the user's data folder, beside the web
// view's data, with the import staging files in the same folder. Builds
// before this kept it beside the executable; such a store is moved once.
#include <filesystem>
#include <optional>
#include <string>

namespace brennix::db {

// $XDG_DATA_HOME/org.brennix.Brennix/database/brennix.db (see app_data_dir).
std::filesystem::path user_store_path();

// "database/brennix.db" beside the running executable, where earlier builds
// kept the store.
std::filesystem::path earlier_store_path();

// Moves the store at `earlier` to `store` when a store exists at `earlier`
// and none at `store` yet; otherwise does nothing. The copy is a consistent
// snapshot (what its write-ahead log holds included), written under a
// temporary name and renamed into place, so `store` is either absent or
// whole; only then is the earlier file with its companions removed. Never
// overwrites a store. A file at `earlier` that SQLite cannot read as a
// database is renamed aside ("<name>.damaged") and not moved, so that the
// store can start at `store`; the answer is then the sentence that says so.
// Throws StoreError when the move fails otherwise, leaving the earlier store
// as it was.
std::optional<std::string> adopt_earlier_store(const std::filesystem::path& earlier,
                                               const std::filesystem::path& store);

}  // namespace brennix::db
