#pragma once
// The asynchronous runtime: one multi-threaded pool for the LAN tasks and the
// long commands, created on first use and never stopped (its tasks end with
// the process).
#include <boost/asio/thread_pool.hpp>

namespace brennix {

boost::asio::thread_pool& async_runtime();

}  // namespace brennix
