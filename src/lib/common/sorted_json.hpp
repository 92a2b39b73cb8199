#pragma once
// Every JSON object the native side writes lists its members in byte order of
// their keys. Boost.JSON keeps insertion order, so all writers go through here.
#include <boost/json/value.hpp>
#include <string>

namespace brennix {

// Compact JSON text of `value` with every object's members sorted by key bytes.
// The text always parses: bytes of a string that are not UTF-8 come out as
// U+FFFD, and a number that is not finite as null.
std::string serialize_sorted(const boost::json::value& value);

}  // namespace brennix
