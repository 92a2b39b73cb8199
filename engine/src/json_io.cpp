#include "json_io.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace brennix::engine {

ParsedJson parseJson(std::string_view text) {
  boost::system::error_code error;
  boost::json::value value = boost::json::parse(text, error);
  if (error) return {std::nullopt, error.message()};
  return {std::move(value), {}};
}

std::string toJsonText(const boost::json::value& value) { return boost::json::serialize(value); }

}  // namespace brennix::engine
