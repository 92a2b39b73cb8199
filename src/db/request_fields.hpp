#pragma once
// Reading a request body's fields by name. A body that is not an object, or a
// field that is absent or of another kind, gives the field's default.
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::db {

// The field's value, or nullptr when the body is not an object or lacks it.
const boost::json::value* find_field(const boost::json::value& body, std::string_view key);

// The text when the field is a JSON string, else the empty text.
std::string text_field(const boost::json::value& body, std::string_view key);
// The text when the field is a JSON string, else nullopt.
std::optional<std::string> optional_text_field(const boost::json::value& body, std::string_view key);
// text_field without leading and trailing Unicode White_Space.
std::string trimmed_text_field(const boost::json::value& body, std::string_view key);
// A JSON integer (no fraction, no exponent) within 64-bit signed range.
std::optional<std::int64_t> optional_integer_field(const boost::json::value& body, std::string_view key);
// optional_integer_field, or `fallback`.
std::int64_t integer_field(const boost::json::value& body, std::string_view key, std::int64_t fallback = 0);

// Removes every character of Unicode's White_Space property from both ends
// of UTF-8 text.
std::string trim_white_space(std::string_view text);

}  // namespace brennix::db
