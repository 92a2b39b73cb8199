// A whole HTTP request from a peer, bytes as they come, through the LAN
// router. "@CODE@" and "@TOKEN@" in the input stand for a live room's code
// and host token, so that requests reach past "no such room". An answer, if
// any, is an HTTP response, and the service keeps answering.
#include <boost/json.hpp>

#include "support/fuzz_input.hpp"
#include "support/lan_loopback.hpp"

namespace {

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brennix::fuzz;
  static const boost::json::value room = [] {
    boost::system::error_code error;
    auto value = boost::json::parse(body_of(exchange(http_request("POST", "/brennix-lan/rooms", R"({"hostName":"H"})"))), error);
    if (error || !value.is_object() || !value.as_object().contains("code")) fail("no room for the fuzzer");
    return value;
  }();
  std::string request(as_text(data, size));
  replace_all(request, "@CODE@", std::string(room.at("code").as_string()));
  replace_all(request, "@TOKEN@", std::string(room.at("hostToken").as_string()));
  const std::string answer = exchange(request);
  if (!answer.empty() && answer.rfind("HTTP/1.", 0) != 0) fail("an answer that is not HTTP", answer);
  return 0;
}
