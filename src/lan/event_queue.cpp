#include "event_queue.hpp"

namespace brennix::lan {

EventQueue::Push EventQueue::push(RoomEvent event) {
  std::function<void()> wake;
  {
    std::lock_guard guard(mutex_);
    if (closed_) return Push::closed;
    if (items_.size() >= capacity_) return Push::full;
    items_.push_back(std::move(event));
    wake = std::move(wake_);
    wake_ = nullptr;
  }
  if (wake) wake();
  return Push::queued;
}

void EventQueue::push_last(RoomEvent event) {
  std::function<void()> wake;
  {
    std::lock_guard guard(mutex_);
    if (closed_) return;
    items_.push_back(std::move(event));
    closed_ = true;
    wake = std::move(wake_);
    wake_ = nullptr;
  }
  if (wake) wake();
}

void EventQueue::close() {
  std::function<void()> wake;
  {
    std::lock_guard guard(mutex_);
    if (closed_) return;
    closed_ = true;
    wake = std::move(wake_);
    wake_ = nullptr;
  }
  if (wake) wake();
}

void EventQueue::abandon() {
  std::function<void()> wake, abandon;
  {
    std::lock_guard guard(mutex_);
    closed_ = true;
    abandoned_ = true;
    items_.clear();
    wake = std::move(wake_);
    wake_ = nullptr;
    abandon = abandon_;
  }
  if (abandon) abandon();
  if (wake) wake();
}

void EventQueue::on_abandon(std::function<void()> callback) {
  bool already;
  {
    std::lock_guard guard(mutex_);
    abandon_ = callback;
    already = abandoned_;
  }
  if (already && callback) callback();
}

EventQueue::Taken EventQueue::take_all(std::function<void()> wake) {
  std::lock_guard guard(mutex_);
  Taken taken;
  wake_ = nullptr;
  if (!items_.empty()) {
    taken.events.assign(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
    items_.clear();
    return taken;
  }
  if (closed_) {
    taken.ended = true;
    return taken;
  }
  wake_ = std::move(wake);
  return taken;
}

std::size_t EventQueue::size() const {
  std::lock_guard guard(mutex_);
  return items_.size();
}

}  // namespace brennix::lan
