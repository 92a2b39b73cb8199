#pragma once
// The bounded per-client queue between the routes (senders, under the state
// lock) and one event stream (the only reader). Closing it refuses further
// events but keeps what is queued readable, so a final "closed" still reaches
// the stream before it ends.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::lan {

struct RoomEvent {
  std::string name;
  // The whole server-sent event as written ("event: ...", "data: ..." and the
  // blank line), made once and shared by every stream it goes to.
  std::shared_ptr<const std::string> frame;
};

// `data` is the payload's compact JSON text, given whole or in pieces that are
// joined straight into the frame.
RoomEvent make_room_event(std::string_view name, std::initializer_list<std::string_view> data);
inline RoomEvent make_room_event(std::string_view name, std::string_view data) { return make_room_event(name, {data}); }

class EventQueue {
 public:
  enum class Push { queued, full, closed };

  // At most `capacity` events and, beyond a first one, `max_bytes` of them.
  explicit EventQueue(std::size_t capacity, std::size_t max_bytes = SIZE_MAX)
      : capacity_(capacity), max_bytes_(max_bytes) {}

  // Never waits: a full queue answers `full` and keeps its contents.
  Push push(RoomEvent event);
  // Queues `event` even past the capacity, then closes: the last word a
  // stream gets before it ends.
  void push_last(RoomEvent event);
  void close();
  // Closes and throws away what is queued, and tells the reader (through
  // `on_abandon`) to end its stream now, even in the middle of a write.
  void abandon();
  void on_abandon(std::function<void()> callback);

  struct Taken {
    std::vector<RoomEvent> events;
    bool ended = false;  // closed and nothing left
  };
  // Takes everything queued. When nothing is queued and the queue is open,
  // `wake` is kept and called once (on a sender's thread) by the next push
  // or close; it must only hand the news to the reader's own executor.
  Taken take_all(std::function<void()> wake);

  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<RoomEvent> items_;
  std::size_t capacity_;
  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
  bool closed_ = false;
  std::function<void()> wake_;
  std::function<void()> abandon_;
  bool abandoned_ = false;
};

// The sending end that a room's client record owns: dropping it closes the
// queue, so removing a client or a whole room ends its stream.
class QueueSender {
 public:
  explicit QueueSender(std::shared_ptr<EventQueue> queue) : queue_(std::move(queue)) {}
  QueueSender(QueueSender&& other) noexcept = default;
  QueueSender& operator=(QueueSender&& other) noexcept {
    if (this != &other) {
      reset();
      queue_ = std::move(other.queue_);
    }
    return *this;
  }
  ~QueueSender() { reset(); }

  EventQueue& queue() const { return *queue_; }

 private:
  void reset() {
    if (queue_) queue_->close();
    queue_.reset();
  }
  std::shared_ptr<EventQueue> queue_;
};

}  // namespace brennix::lan
