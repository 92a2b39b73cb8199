/*
 * Reads the current time and renders it as fixed-width UTC text or as a count of epoch
 * milliseconds. Both readers go through one replaceable clock, so a clock set through `testing`
 * moves texts and numbers together; while that function is empty, the system clock answers.
 */
#include "store_clock.hpp"

#include <cstdio>
#include <ctime>
#include <functional>

#include "store_testing.hpp"

namespace brennix::db {
namespace {

std::function<std::chrono::system_clock::time_point()>& clock_override() {
  static std::function<std::chrono::system_clock::time_point()> clock;
  return clock;
}

std::chrono::system_clock::time_point now() {
  return clock_override() ? clock_override()() : std::chrono::system_clock::now();
}

}  // namespace

std::string timestamp_text(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count();
  // Floor division keeps times before 1970 well-formed.
  std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  long remainder = static_cast<long>(millis % 1000);
  // Integer division truncates toward zero, so one millisecond before 1970 arrives here as 0
  // seconds and remainder -1; the step turns that into -1 and 999, printed as
  // 1969-12-31T23:59:59.999Z.
  if (remainder < 0) {
    remainder += 1000;
    seconds -= 1;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, remainder);
  return text;
}

std::string now_text() { return timestamp_text(now()); }

std::int64_t now_epoch_millis() {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
  return millis < 0 ? 0 : static_cast<std::int64_t>(millis);
}

namespace testing {
void set_clock(std::function<std::chrono::system_clock::time_point()> clock) { clock_override() = std::move(clock); }
}  // namespace testing

}  // namespace brennix::db
