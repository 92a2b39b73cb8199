#pragma once
// How much of each route's body the service will keep or relay: texts to a
// sane length, JSON values to a size, the seat list to the most players a
// game can have. Checked before the state lock is taken, so an oversized
// request costs nothing but its own reading.
#include "http_parts.hpp"
#include "lan_config.hpp"

#include <boost/json/value.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::lan {

// The refusal text for the first member past its bound; nothing when the
// body is within bounds. Members of a type the route does not read are
// ignored by it and so not looked at.
std::optional<std::string> body_out_of_bounds(RouteId route, const boost::json::value& body, const LanConfig& config);

// Characters (code points) of UTF-8 text.
std::size_t utf8_length(std::string_view text);

// Whether the value's compact JSON text takes at most `limit` bytes (strings
// counted without escapes); stops as soon as the answer is known.
bool json_text_within(const boost::json::value& value, std::size_t limit);

}  // namespace brennix::lan
