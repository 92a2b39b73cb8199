#include "lan_service.hpp"

#include <boost/json/object.hpp>

namespace brennix::lan {

namespace {
boost::json::value not_yet() {
  return boost::json::object{{"ok", false}, {"error", "The LAN service is not available yet."}};
}
}  // namespace

void start_lan() {}
boost::json::value lan_status() { return not_yet(); }
boost::asio::awaitable<boost::json::value> lan_discover() { co_return not_yet(); }
boost::asio::awaitable<boost::json::value> lan_create_room(std::string, std::string, boost::json::value,
                                                           std::optional<std::string>) {
  co_return not_yet();
}

}  // namespace brennix::lan
