// An SQLite file handed to the import, in replace or merge mode (the first
// byte), on a fresh store holding one player. The corpus starts from a valid
// export; the bytes after the first are the file.
#include <boost/json/parse.hpp>

#include "base64.hpp"
#include "player_store.hpp"
#include "support/fresh_store.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kModes[][2] = {{"replace", ""}, {"merge", "skip"}, {"merge", "cancel"}, {"merge", "update"}};
  const auto& mode = kModes[data[0] % 4];
  const std::string file = brennix::db::base64_encode(data + 1, size - 1);
  brennix::fuzz::fresh_store();
  brennix::db::db_request("/users/create", boost::json::parse(R"({"name":"bob","password":"pw"})"));
  brennix::db::db_request("/import/sqlite", boost::json::object{{"data", file}, {"filename", "upload.db"},
                                                                {"mode", mode[0]}, {"onConflict", mode[1]}});
  return 0;
}
