#pragma once
// The store's older form, one JSON document of format "brennix-db-v1": read
// by "/import/legacy-json" (replace or merge) and, once, by
// "/import/legacy-json-if-empty" at start-up. This program never writes it.
#include <boost/json/value.hpp>

#include "import_merge.hpp"

namespace brennix::db {

class Connection;

inline constexpr const char* kLegacyFormat = "brennix-db-v1";
inline constexpr const char* kNotOurFileText = "Not a Brenni's database file.";

boost::json::value import_legacy_json(Connection& connection, const boost::json::value& body);
boost::json::value import_legacy_json_if_empty(Connection& connection, const boost::json::value& body);

// Empties the store and fills it from the document, inside the caller's
// transaction.
void replace_from_legacy_json(Connection& connection, const boost::json::value& incoming);

// The five counters of a player object's `stats`.
void stats_from_json(const boost::json::value& stats, ImportUser& user);

}  // namespace brennix::db
