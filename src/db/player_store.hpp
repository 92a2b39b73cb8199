#pragma once
// The local player store's command bodies, called by the command bridge off
// the UI thread, one at a time. Each returns the JSON answer or the store's
// error text.
#include <boost/json/value.hpp>
#include <string_view>

#include "command_outcome.hpp"

namespace brennix::db {

CommandOutcome db_init();
// `body` is null when the call carried no body.
CommandOutcome db_request(std::string_view path, const boost::json::value& body);
CommandOutcome db_export();
// {ok: true, running, done, total}: how far the running import is (players
// done of all). Never waits for the store's lock.
CommandOutcome db_import_progress();

}  // namespace brennix::db
