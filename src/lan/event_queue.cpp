/*
 * Passes events from the senders to one reader, which drains everything at once with take_all.
 * When nothing is queued, the reader leaves a wake callback that the next push or close takes out
 * and calls once. One mutex guards all the state, but callbacks run after it is released, since
 * they may call back into the queue.
 */
#include "event_queue.hpp"

namespace brennix::lan {

RoomEvent make_room_event(std::string_view name, std::initializer_list<std::string_view> data) {
  // 16 is the fixed text: 7 for "event: ", 7 for "\ndata: " and 2 for the closing blank line.
  std::size_t size = name.size() + 16;
  for (auto piece : data) size += piece.size();
  std::string frame;
  frame.reserve(size);
  frame += "event: ";
  frame += name;
  frame += "\ndata: ";
  for (auto piece : data) frame += piece;
  frame += "\n\n";
  return RoomEvent{std::string(name), std::make_shared<const std::string>(std::move(frame))};
}

EventQueue::Push EventQueue::push(RoomEvent event) {
  std::function<void()> wake;
  {
    std::lock_guard guard(mutex_);
    if (closed_) return Push::closed;
    const std::size_t size = event.frame->size();
    // With a limit of 100 bytes, a 150-byte frame still enters an empty queue; otherwise it could
    // never be sent.
    if (items_.size() >= capacity_ || (!items_.empty() && bytes_ + size > max_bytes_)) return Push::full;
    bytes_ += size;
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
    bytes_ += event.frame->size();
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
    // No early return when already closed: a queue closed by push_last may still hold events to
    // discard.
    closed_ = true;
    abandoned_ = true;
    items_.clear();
    bytes_ = 0;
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
    // Read under the lock that stores the callback, so an abandon at the same moment is not
    // missed.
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
    bytes_ = 0;
    return taken;
  }
  if (closed_) {
    taken.ended = true;
    return taken;
  }
  // Stored under the lock that found the queue empty, so no push can slip in between unnoticed.
  wake_ = std::move(wake);
  return taken;
}

std::size_t EventQueue::size() const {
  std::lock_guard guard(mutex_);
  return items_.size();
}

}  // namespace brennix::lan
