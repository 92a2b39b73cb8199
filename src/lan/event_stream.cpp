#include "event_stream.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace brennix::lan {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// What the writer and its watchdog share. Everything but `waker()` is used
// on the stream's strand only.
//
// Each event costs the writer one hand-over (a sender posts the wake to the
// strand) and one plain write; time-outs and pings are the watchdog's, whose
// timer fires at most once per keep-alive time, however busy the stream, and
// is moved by a write only when the write's time-out ends before it fires.
class StreamPace : public std::enable_shared_from_this<StreamPace> {
 public:
  explicit StreamPace(asio::any_io_executor strand) : watch(strand), strand_(std::move(strand)) {}

  // True at the next wake (at once when one came since the last wait); false
  // when the wait was cancelled because the stream is ending.
  asio::awaitable<bool> next_wake() {
    if (std::exchange(woken_, false)) co_return true;
    auto [ec] = co_await asio::async_initiate<decltype(use_tuple), void(error_code)>(
        [this](auto handler) {
          auto slot = asio::get_associated_cancellation_slot(handler);
          // The coroutine's handler is move-only; share it so a std::function
          // can hold it.
          auto shared = std::make_shared<decltype(handler)>(std::move(handler));
          waiting_ = [shared](error_code result) { std::move(*shared)(result); };
          if (slot.is_connected()) {
            slot.assign([self = shared_from_this()](asio::cancellation_type) {
              // Never complete inside the canceller's own call.
              asio::post(self->strand_, [self] { self->finish(asio::error::operation_aborted); });
            });
          }
        },
        use_tuple);
    co_return !ec;
  }

  // A thread-safe wake for the queue's senders and the watchdog: handed to
  // the strand, where it resumes a waiting writer.
  std::function<void()> waker() {
    return [self = shared_from_this()] { asio::post(self->strand_, [self] { self->finish({}); }); };
  }

  std::optional<Clock::time_point> writing_since;  // set while a write is under way
  Clock::time_point last_write = Clock::now();
  bool ping_due = false;
  asio::steady_timer watch;  // the watchdog's

 private:
  void finish(error_code result) {
    if (!waiting_) {
      if (!result) woken_ = true;
      return;
    }
    auto resume = std::move(waiting_);
    waiting_ = nullptr;
    resume(result);
  }

  asio::any_io_executor strand_;
  std::function<void(error_code)> waiting_;
  bool woken_ = false;
};

// Ends (and so ends the stream) once one write has taken the write time-out;
// asks the writer for a ping when nothing was written for the keep-alive time.
asio::awaitable<void> watch_stream(std::shared_ptr<StreamPace> pace, const LanConfig& config) {
  auto& timer = pace->watch;
  const auto wake = pace->waker();
  for (;;) {
    const auto now = Clock::now();
    Clock::time_point due;
    if (pace->writing_since) {
      due = *pace->writing_since + config.write_timeout;
      if (now >= due) co_return;
      // Look again within the keep-alive time: once this write is done, the
      // next ping is due that long after it.
      due = std::min(due, now + config.keepalive);
    } else {
      due = pace->last_write + config.keepalive;
      if (now >= due) {
        pace->ping_due = true;
        wake();
        due = now + config.keepalive;
      }
    }
    timer.expires_at(due);
    auto [ec] = co_await timer.async_wait(use_tuple);
    if (ec) {
      // Moved by a write, or cancelled because the stream ends for another
      // reason.
      auto state = co_await asio::this_coro::cancellation_state;
      if (state.cancelled() != asio::cancellation_type::none) co_return;
    }
  }
}

asio::awaitable<bool> write_all(tcp::socket& socket, StreamPace& pace, const std::vector<asio::const_buffer>& buffers,
                                const LanConfig& config) {
  pace.writing_since = Clock::now();
  const auto timeout_at = *pace.writing_since + config.write_timeout;
  if (timeout_at < pace.watch.expiry()) pace.watch.expires_at(timeout_at);
  auto [ec, n] = co_await asio::async_write(socket, buffers, use_tuple);
  pace.writing_since.reset();
  pace.last_write = Clock::now();
  pace.ping_due = false;  // any write keeps the stream alive
  co_return !ec;
}

asio::awaitable<void> write_events(tcp::socket& socket, EventQueue& queue, std::shared_ptr<StreamPace> pace,
                                   const LanConfig& config) {
  static constexpr std::string_view ping = ": ping\n\n";
  const auto wake = pace->waker();
  std::vector<asio::const_buffer> buffers;
  for (;;) {
    // Everything queued goes out in one gathered write.
    auto taken = queue.take_all(wake);
    if (!taken.events.empty()) {
      buffers.clear();
      for (const auto& event : taken.events) buffers.push_back(asio::buffer(*event.frame));
      if (!co_await write_all(socket, *pace, buffers, config)) co_return;
      continue;
    }
    if (taken.ended) co_return;  // everything queued, a final "closed" included, is written
    if (pace->ping_due) {
      buffers.assign(1, asio::buffer(ping));
      if (!co_await write_all(socket, *pace, buffers, config)) co_return;
      continue;
    }
    if (!co_await pace->next_wake()) co_return;
  }
}

// Completes when the client closes its side: an event stream carries nothing
// from the client, so any end of reading means it is gone.
asio::awaitable<void> watch_peer(tcp::socket& socket) {
  std::array<char, 512> scratch;
  for (;;) {
    auto [ec, n] = co_await socket.async_read_some(asio::buffer(scratch), use_tuple);
    if (ec) co_return;
  }
}

// Without this a peer whose network vanished would hold its stream for as
// long as TCP retransmits (a quarter of an hour): unacknowledged bytes end
// the connection after the time-out, and an idle stream is probed every
// second from a quarter of it on, so silence ends it just as soon. A socket
// that refuses an option only loses that bound.
void bound_silent_peer(tcp::socket& socket, std::chrono::milliseconds timeout) {
  using keep_idle = asio::detail::socket_option::integer<IPPROTO_TCP, TCP_KEEPIDLE>;
  using keep_interval = asio::detail::socket_option::integer<IPPROTO_TCP, TCP_KEEPINTVL>;
  using user_timeout = asio::detail::socket_option::integer<IPPROTO_TCP, TCP_USER_TIMEOUT>;
  const auto idle = std::max<std::int64_t>(1, std::chrono::duration_cast<std::chrono::seconds>(timeout / 4).count());
  error_code ignored;
  socket.set_option(asio::socket_base::keep_alive(true), ignored);
  socket.set_option(keep_idle(static_cast<int>(idle)), ignored);
  socket.set_option(keep_interval(1), ignored);
  socket.set_option(user_timeout(static_cast<int>(timeout.count())), ignored);
}

}  // namespace

asio::awaitable<void> run_event_stream(std::shared_ptr<tcp::socket> socket, std::shared_ptr<EventQueue> queue,
                                       const LanConfig& config) {
  bound_silent_peer(*socket, config.silent_peer_timeout);
  auto pace = std::make_shared<StreamPace>(co_await asio::this_coro::executor);
  try {
    co_await (write_events(*socket, *queue, pace, config) || watch_peer(*socket) || watch_stream(pace, config));
  } catch (const std::exception&) {
    // Cancelled while the connection is going away.
  }
}

}  // namespace brennix::lan
