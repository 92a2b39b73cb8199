#pragma once
// "/import/sqlite": an uploaded database file replaces the store or is merged
// into it.
#include <boost/json/value.hpp>

#include <filesystem>

namespace brennix::db {

class Connection;

// The replacing import. Manages opening and locking itself (called without
// the store lock). The new content goes in through SQLite's backup interface
// as one transaction, so a crash leaves the old or the new content; a current
// file that SQLite cannot read at all is swapped by an atomic rename instead.
boost::json::value replace_from_sqlite_file(const boost::json::value& body);

// The merging import, with the store lock held: one immediate transaction.
boost::json::value merge_sqlite_file(Connection& connection, const std::filesystem::path& database_path,
                                     const boost::json::value& body);

}  // namespace brennix::db
