// A legacy JSON store document handed to the import, in replace or merge
// mode (the first byte), on a fresh store holding one player.
#include <boost/json/parse.hpp>

#include "player_store.hpp"
#include "support/fresh_store.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  boost::system::error_code error;
  const boost::json::value incoming = boost::json::parse(brennix::fuzz::as_text(data + 1, size - 1), error);
  if (error) return 0;
  static const char* const kModes[][2] = {{"replace", ""}, {"merge", "skip"}, {"merge", "cancel"}, {"merge", "update"}};
  const auto& mode = kModes[data[0] % 4];
  brennix::fuzz::fresh_store();
  brennix::db::db_request("/users/create", boost::json::parse(R"({"name":"alice","password":"pw"})"));
  brennix::db::db_request("/import/legacy-json",
                          boost::json::object{{"incoming", incoming}, {"mode", mode[0]}, {"onConflict", mode[1]}});
  return 0;
}
