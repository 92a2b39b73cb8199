// A store request as the page sends it: the path, a newline, the body's JSON
// (blank for none), on a fresh store. Every answer is a value or an error
// text; nothing else may come out.
#include <boost/json/parse.hpp>

#include "player_store.hpp"
#include "support/fresh_store.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [path, bodyText] = brennix::fuzz::split_line(brennix::fuzz::as_text(data, size));
  boost::system::error_code error;
  const boost::json::value body = bodyText.empty() ? boost::json::value() : boost::json::parse(bodyText, error);
  if (error) return 0;
  brennix::fuzz::fresh_store();
  // A player to act on, so that the requests reach past "no such user".
  brennix::db::db_request("/users/create", boost::json::parse(R"({"name":"ann","password":"pw"})"));
  brennix::db::db_request(path, body);
  return 0;
}
