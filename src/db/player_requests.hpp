#pragma once
// Player accounts: the records the store answers (never with a password) and
// the login, creation and password-reset requests.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace brennix::db {

class Connection;
class PasswordCheck;

// The UserRecord of a player, or nullopt when there is none.
std::optional<boost::json::object> get_user_by_id(Connection& connection, std::int64_t userid);
// The first player, by ascending id, with exactly this name whose stored
// password verifies the typed one.
std::optional<std::int64_t> find_user_by_login(Connection& connection, std::string_view name, PasswordCheck& check);

boost::json::value list_users(Connection& connection);
boost::json::value get_user(Connection& connection, const boost::json::value& body);
boost::json::value login_user(Connection& connection, const boost::json::value& body);
boost::json::value create_user(Connection& connection, const boost::json::value& body);
boost::json::value login_or_create_user(Connection& connection, const boost::json::value& body);
boost::json::value reset_password(Connection& connection, const boost::json::value& body);

}  // namespace brennix::db
