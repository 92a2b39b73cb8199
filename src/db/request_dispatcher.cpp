/*
 * Takes a request path and its JSON body to the function that answers it. A request opens the
 * store, borrows it under its lock and is then matched, first against two paths that need more
 * than the connection and the body, then against a table.
 */
#include "request_dispatcher.hpp"

#include <boost/json/object.hpp>

#include "legacy_json_import.hpp"
#include "player_requests.hpp"
#include "request_fields.hpp"
#include "saved_games.hpp"
#include "sqlite_import.hpp"
#include "store_replies.hpp"
#include "store_slot.hpp"

namespace brennix::db {
namespace {

using Handler = boost::json::value (*)(Connection&, const boost::json::value&);

struct Route {
  std::string_view path;
  Handler handler;
};

// The order does not matter, since the paths all differ and are compared whole: "/users" does not
// catch "/users/get".
constexpr Route kRoutes[] = {
    {"/users", [](Connection& c, const boost::json::value&) { return list_users(c); }},
    {"/users/get", get_user},
    {"/users/login", login_user},
    {"/users/create", create_user},
    {"/users/login-or-create", login_or_create_user},
    {"/users/reset-password", reset_password},
    {"/matches/open", list_open_matches},
    {"/matches/save", save_match},
    {"/matches/delete", delete_match},
    {"/matches/record-finished", record_finished_match},
    {"/import/legacy-json", import_legacy_json},
    {"/import/legacy-json-if-empty", import_legacy_json_if_empty},
};

}  // namespace

boost::json::value dispatch_db_request(std::string_view path, const boost::json::value& body, OpenStore& store) {
  if (path == "/init") return init_answer(store);
  // Any mode except exactly "replace" is merged here, a missing one included, because
  // run_db_request has already taken the replacing import out.
  if (path == "/import/sqlite") return merge_sqlite_file(*store.connection, store.path, body);
  for (const auto& route : kRoutes) {
    if (route.path == path) return route.handler(*store.connection, body);
  }
  // An unknown path is answered, not thrown, so db_request reports it as a success holding a
  // refusal.
  return refusal("Unknown route");
}

boost::json::value run_db_request(std::string_view path, const boost::json::value& body) {
  // The replacing import opens, closes and locks the store itself.
  if (path == "/import/sqlite" && text_field(body, "mode") == "replace") return replace_from_sqlite_file(body);
  open_database();
  return with_open_store([&](OpenStore& store) { return dispatch_db_request(path, body, store); });
}

}  // namespace brennix::db
