#pragma once
// The process-wide slot of the store: the database path and its one open
// connection, behind one breakable mutex that each command holds for all of
// its SQL work.
#include <boost/json/object.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "breakable_mutex.hpp"
#include "sqlite_connection.hpp"

namespace brennix::db {

inline constexpr const char* kDatabaseNotOpenText = "Database not open";
// A second program on the same file gets this long to finish its write.
inline constexpr int kBusyTimeoutMillis = 3000;

struct OpenStore {
  std::filesystem::path path;
  std::unique_ptr<Connection> connection;
};

struct StoreSlot {
  BreakableMutex mutex;
  std::optional<OpenStore> open;
  // What opening the store had to tell the player (a damaged earlier store
  // set aside), until the next init answer says it.
  std::optional<std::string> notice;
};

StoreSlot& store_slot();

// The store's file: user_store_path(), or the tests' own directory.
std::filesystem::path database_path();
void create_parent_dir(const std::filesystem::path& path);

// Opens the store unless it is open: journal and foreign-key settings, the
// schema, plain passwords rewritten. Takes the mutex itself.
void open_database();
void close_database();

// The answer of `db_init` and "/init", with the mutex held: {ok: true, path}
// and, once, the open's notice.
boost::json::object init_answer(OpenStore& store);

// The connection settings of the store, for any connection to its file.
std::unique_ptr<Connection> connect_store_file(const std::filesystem::path& path);

// Runs `work(OpenStore&)` with the mutex held; an empty slot fails.
template <class Work>
decltype(auto) with_open_store(Work&& work) {
  auto& slot = store_slot();
  return slot.mutex.run([&]() -> decltype(auto) {
    if (!slot.open) throw StoreError(kDatabaseNotOpenText);
    return work(*slot.open);
  });
}

}  // namespace brennix::db
