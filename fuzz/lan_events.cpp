// A sequence of event-stream connects, drops and reconnects by a host and
// its guests, mixed with the requests that fan events out to them, one step
// per input byte, on a room of its own. At the end the room closes and the
// service still answers.
#include <boost/json.hpp>
#include <deque>
#include <vector>

#include "support/fuzz_input.hpp"
#include "support/lan_loopback.hpp"

namespace {

using namespace brennix::fuzz;
namespace json = boost::json;

// Each request uses a connection of its own. A missing answer or one that is not JSON gives a null
// value instead of an exception, as the parse reports through an error code.
json::value post(const std::string& target, const json::value& body) {
  boost::system::error_code error;
  auto value = json::parse(body_of(exchange(http_request("POST", target, json::serialize(body)))), error);
  return error ? json::value() : value;
}

// A value that is no object, an absent key and a member that is not a string give empty text, so
// the null value of a failed post can be passed straight in.
std::string text_at(const json::value& value, std::string_view key) {
  const auto* object = value.if_object();
  const auto* member = object ? object->if_contains(key) : nullptr;
  return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

std::string events(const std::string& room, const std::string& token, std::string_view role) {
  return http_request("GET", room + "/events?token=" + token + "&role=" + std::string(role));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const json::value created = post("/brennix-lan/rooms", json::object{{"hostName", "H"}});
  const std::string code = text_at(created, "code");
  const std::string host = text_at(created, "hostToken");
  if (code.empty()) fail("no room for the fuzzer", json::serialize(created));
  const std::string room = "/brennix-lan/rooms/" + code;
  std::vector<std::string> guests;
  std::deque<int> streams;
  // Before the first join step the token "x" is sent, so guest steps make a request even then;
  // later the byte wraps over the list.
  const auto guest = [&](std::uint8_t pick) { return guests.empty() ? std::string("x") : guests[pick % guests.size()]; };

  // A step takes two bytes, the operation and its argument: 64 bytes give at most 32 steps, and an
  // odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) {
    const std::uint8_t step = data[i] % 9, pick = data[i + 1];
    switch (step) {
      case 0: streams.push_back(open_connection(events(room, host, "host"))); break;
      case 1: streams.push_back(open_connection(events(room, guest(pick), "guest"))); break;
      case 2:
        if (!streams.empty()) {
          // With three streams and a pick of 7, index 1 is closed and also removed, so the loop at
          // the end does not close it twice.
          close_connection(streams[pick % streams.size()]);
          streams.erase(streams.begin() + pick % streams.size());
        }
        break;
      case 3: guests.push_back(text_at(post(room + "/join", json::object{{"name", "G"}}), "guestToken")); break;
      case 4: post(room + "/join-result", json::object{{"hostToken", host}, {"guestToken", guest(pick)}, {"ok", pick % 2 == 0}}); break;
      case 5: post(room + "/state", json::object{{"hostToken", host}, {"state", json::object{{"n", pick}}}}); break;
      case 6: post(room + "/action", json::object{{"token", guest(pick)}, {"name", "endTurn"}}); break;
      case 7: post(room + "/lobby", json::object{{"hostToken", host}, {"phase", "lobby"}}); break;
      default: exchange(http_request("GET", room)); break;
    }
  }
  // The room closes while the remaining streams are still open, so its end is also run with
  // listeners attached.
  post(room + "/close", json::object{{"hostToken", host}});
  for (const int stream : streams) close_connection(stream);
  if (exchange(http_request("GET", "/brennix-lan/hello")).rfind("HTTP/1.1 200", 0) != 0)
    fail("the service stopped answering");
  return 0;
}
