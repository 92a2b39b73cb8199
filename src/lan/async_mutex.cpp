#include "async_mutex.hpp"

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <memory>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace brennix::lan {

namespace asio = boost::asio;

asio::awaitable<AsyncMutex::Guard> AsyncMutex::lock() {
  bool taken_at_once = false;
  {
    // A free lock has nobody waiting (ownership passes straight from one
    // holder to the next waiter), so taking it here overtakes no one and
    // spares a round through the executor.
    std::lock_guard guard(mutex_);
    if (!locked_) {
      locked_ = true;
      taken_at_once = true;
    }
  }
  if (taken_at_once) co_return Guard(this);
  co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(
      [this](auto handler) {
        // The coroutine's handler is move-only; share it so the waiter list
        // can hold it in a std::function.
        auto executor = asio::get_associated_executor(handler);
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        auto resume = [executor, shared] { asio::post(executor, [shared] { std::move(*shared)(); }); };
        std::unique_lock guard(mutex_);
        if (!locked_) {
          locked_ = true;
          guard.unlock();
          // Never resume inline from the initiation; the caller's executor runs it.
          resume();
          return;
        }
        waiters_.push_back(std::move(resume));
      },
      asio::use_awaitable);
  co_return Guard(this);
}

void AsyncMutex::unlock() {
  std::unique_lock guard(mutex_);
  if (waiters_.empty()) {
    locked_ = false;
    return;
  }
  // Ownership passes straight to the oldest waiter, so nobody can overtake it.
  auto next = std::move(waiters_.front());
  waiters_.pop_front();
  guard.unlock();
  next();
}

}  // namespace brennix::lan
