#pragma once
// `db_export`: the whole database file as standard Base64.
#include <string>

namespace brennix::db {

// Reads every page through the store's own connection in one read
// transaction, so committed changes still in the write-ahead log are in the
// copy even while another reader keeps a checkpoint from finishing.
std::string export_database();

}  // namespace brennix::db
