#pragma once
// A lock that tasks await instead of blocking a worker thread; waiters get it
// in the order in which they asked.
#include <boost/asio/awaitable.hpp>
#include <deque>
#include <functional>
#include <mutex>

namespace brennix::lan {

class AsyncMutex {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_) owner_->unlock();
    }

   private:
    friend class AsyncMutex;
    explicit Guard(AsyncMutex* owner) : owner_(owner) {}
    AsyncMutex* owner_;
  };

  AsyncMutex() = default;
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  // Resumes the caller (on its own executor) once it holds the lock.
  boost::asio::awaitable<Guard> lock();

 private:
  void unlock();

  std::mutex mutex_;
  bool locked_ = false;
  // Each resumes one waiter on that waiter's own executor.
  std::deque<std::function<void()>> waiters_;
};

}  // namespace brennix::lan
