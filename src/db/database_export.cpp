/*
 * Opens the store, has SQLite serialize its main database into one memory block and returns that
 * block as Base64 text.
 */
#include "database_export.hpp"

#include <memory>

#include "base64.hpp"
#include "sqlite_connection.hpp"
#include "store_error.hpp"
#include "store_slot.hpp"

namespace brennix::db {

std::string export_database() {
  open_database();
  return with_open_store([](OpenStore& store) {
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(store.connection->handle(), "main", &size, 0);
    if (!bytes) throw StoreError("The database could not be read for the export: " +
                                 sqlite_error_text(store.connection->handle()));
    // The block belongs to SQLite's allocator, so sqlite3_free must release it, also when the
    // encoding throws.
    const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> owner(bytes, sqlite3_free);
    return base64_encode(bytes, static_cast<std::size_t>(size));
  });
}

}  // namespace brennix::db
