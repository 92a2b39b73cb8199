#pragma once
// The LAN service's entry points for the shell: start-up from the setup hook
// and the bodies of the three LAN commands.
#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>

namespace brennix::lan {

// Runs on the UI thread from the setup hook; never fails (errors are recorded).
void start_lan();

boost::json::value lan_status();
boost::asio::awaitable<boost::json::value> lan_discover();
// `seats` may be any JSON value, null included.
boost::asio::awaitable<boost::json::value> lan_create_room(std::string host_name, std::string room_name,
                                                           boost::json::value seats,
                                                           std::optional<std::string> options_summary);

}  // namespace brennix::lan
