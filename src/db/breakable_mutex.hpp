#pragma once
// The store's one lock. A command that ends abnormally while holding it (any
// exception other than StoreError) breaks it for good: the data it guarded may
// be half-changed, so every later attempt to take it fails.
#include <mutex>
#include <utility>

#include "store_error.hpp"

namespace brennix::db {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

class BreakableMutex {
 public:
  template <class Work>
  decltype(auto) run(Work&& work) {
    std::lock_guard guard(mutex_);
    if (broken_) throw StoreError(kPoisonedLockText);
    try {
      return std::forward<Work>(work)();
    } catch (const StoreError&) {
      throw;
    } catch (...) {
      broken_ = true;
      throw;
    }
  }

  bool broken() {
    std::lock_guard guard(mutex_);
    return broken_;
  }

 private:
  std::mutex mutex_;
  bool broken_ = false;
};

}  // namespace brennix::db
