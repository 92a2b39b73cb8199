/*
 * Builds the text in one recursive walk over the value, taking objects and arrays apart here and
 * leaving the escaping of strings and the form of finite numbers to Boost.JSON.
 */
#include "sorted_json.hpp"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <cmath>
#include <vector>

#include "utf8_text.hpp"

namespace brennix {
namespace {

// A JSON string of `text`, well-formed even when `text` is not UTF-8.
void write_string(std::string_view text, std::string& out) {
  // Checked first so that well-formed text needs no repaired copy.
  if (is_valid_utf8(text)) {
    out += boost::json::serialize(boost::json::string(text));
  } else {
    out += boost::json::serialize(boost::json::string(valid_utf8(text)));
  }
}

void write(const boost::json::value& value, std::string& out) {
  if (const auto* object = value.if_object()) {
    // Pointers are sorted rather than members, so no member is copied and the caller's value keeps
    // its order.
    std::vector<const boost::json::key_value_pair*> members;
    members.reserve(object->size());
    for (const auto& member : *object) members.push_back(&member);
    // std::string_view compares as unsigned bytes (char_traits<char>::compare).
    std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
    out.push_back('{');
    bool first = true;
    for (const auto* member : members) {
      if (!first) out.push_back(',');
      first = false;
      // The key is repaired only here, after the sort, so the order follows the original bytes.
      write_string(member->key(), out);
      out.push_back(':');
      write(member->value(), out);
    }
    out.push_back('}');
  } else if (const auto* array = value.if_array()) {
    out.push_back('[');
    bool first = true;
    for (const auto& element : *array) {
      if (!first) out.push_back(',');
      first = false;
      write(element, out);
    }
    out.push_back(']');
  } else if (const auto* text = value.if_string()) {
    write_string(*text, out);
  } else if (value.is_double() && !std::isfinite(value.get_double())) {
    // JSON has no such numbers; the page writes them as null too.
    out += "null";
  } else {
    // Null, booleans, integers and finite doubles end up here; 1.5 is written as 1.5E0.
    out += boost::json::serialize(value);
  }
}

}  // namespace

std::string serialize_sorted(const boost::json::value& value) {
  std::string out;
  write(value, out);
  return out;
}

}  // namespace brennix
