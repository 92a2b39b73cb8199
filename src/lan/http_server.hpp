#pragma once
// The HTTP/1.1 server of the LAN service: the accept loop, one task per
// connection, the CORS layer and the body rules, and the writing of event
// streams.
#include "lan_state.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

namespace brennix::lan {

// Accepts for as long as the listener is open; a failed accept waits a moment
// and tries again rather than leaving the PC without a server.
boost::asio::awaitable<void> run_lan_http_server(std::shared_ptr<boost::asio::ip::tcp::acceptor> listener,
                                                 std::shared_ptr<LanService> service);

}  // namespace brennix::lan
