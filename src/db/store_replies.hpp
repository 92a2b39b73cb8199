#pragma once
// The common shapes of the store's answers.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <string_view>

namespace brennix::db {

// {ok: false, error: text}: a refusal the player can act on.
inline boost::json::value refusal(std::string_view text) {
  return boost::json::object{{"ok", false}, {"error", text}};
}

// {ok: true, <key>: value}
inline boost::json::value ok_with(std::string_view key, boost::json::value value) {
  boost::json::object reply{{"ok", true}};
  reply[key] = std::move(value);
  return reply;
}

}  // namespace brennix::db
