#include "async_runtime.hpp"

#include <algorithm>
#include <thread>

namespace brennix {

boost::asio::thread_pool& async_runtime() {
  // Deliberately leaked: worker threads run until the process exits, and no
  // destructor may join them during static teardown.
  static auto* pool = new boost::asio::thread_pool(std::max(2u, std::thread::hardware_concurrency()));
  return *pool;
}

}  // namespace brennix
