#pragma once
// The body of one server-sent event stream: writes what the client's queue
// holds until the queue ends, the client goes away, one write is stuck past
// the write time-out, or the queue is abandoned; pings an idle stream.
#include "event_queue.hpp"
#include "lan_config.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

namespace brennix::lan {

// Runs on the socket's own strand; the caller has written the response head.
boost::asio::awaitable<void> run_event_stream(std::shared_ptr<boost::asio::ip::tcp::socket> socket,
                                              std::shared_ptr<EventQueue> queue, const LanConfig& config);

}  // namespace brennix::lan
