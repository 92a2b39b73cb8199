#pragma once
// Routing of `db_request` paths to their handlers.
#include <boost/json/value.hpp>

#include <string_view>

namespace brennix::db {

struct OpenStore;

// The body of `db_request`: opens the store, takes its lock and dispatches.
// Failures throw StoreError with the text the call is rejected with.
boost::json::value run_db_request(std::string_view path, const boost::json::value& body);

// Runs the handler of `path` with the store lock held. A path that names no
// handler (compared exactly) answers {ok: false, error: "Unknown route"}.
boost::json::value dispatch_db_request(std::string_view path, const boost::json::value& body, OpenStore& store);

}  // namespace brennix::db
