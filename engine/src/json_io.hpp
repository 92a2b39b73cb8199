#pragma once
// How the engine reads and writes JSON text. The engine speaks JSON with the
// frontend, saves and LAN peers; parse failures are values, never exceptions
// that cross the module boundary.
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::engine {

struct ParsedJson {
  std::optional<boost::json::value> value;  // empty when the text is not JSON
  std::string error;                        // the parser's description when empty
};

ParsedJson parseJson(std::string_view text);
std::string toJsonText(const boost::json::value& value);

}  // namespace brennix::engine
