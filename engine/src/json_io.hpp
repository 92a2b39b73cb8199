#pragma once
// How the engine reads and writes JSON text. The engine speaks JSON with the
// frontend, saves and LAN peers; parse failures are values, never exceptions
// that cross the module boundary.
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::engine {

struct ParsedJson {
  std::optional<boost::json::value> value;  // empty when the text is not JSON
  std::string error;                        // the parser's description when empty
};

// `depth`: how many objects and lists the text sits inside in the document
// it was cut from, so that it is held to the document's nesting limit.
ParsedJson parseJson(std::string_view text, std::size_t depth = 0);
// The outline of a JSON object or list: each member's key and the text of
// its value, or each item's text, found by skipping over the values without
// reading them (the values' own text is not checked). Only the plain form the
// engine writes is outlined: keys of printable ASCII without escapes, no
// duplicate keys. Anything else, JSON or not, gives nullopt, and the caller
// reads the text in full instead.
//
// `guide`, the outline of a similar text (the document before), is tried
// first at each position: a member or item whose text starts there with the
// guide's bytes at the same position is that one again (`same`), found by a
// comparison instead of a scan.
struct OutlinedMember {
  std::string_view key;
  std::string_view value;
  bool same = false;
};
struct OutlinedItem {
  std::string_view text;
  bool same = false;
};
// Whether two texts are the same bytes, compared eight at a time (the
// module's C library compares unaligned texts one byte at a time, and a
// guest compares a whole state's text with the one before on each state).
bool sameText(std::string_view a, std::string_view b);

std::optional<std::vector<OutlinedMember>> outlineObject(std::string_view text,
                                                         const std::vector<OutlinedMember>* guide = nullptr);
std::optional<std::vector<OutlinedItem>> outlineList(std::string_view text,
                                                     const std::vector<OutlinedItem>* guide = nullptr);

std::string toJsonText(const boost::json::value& value);

}  // namespace brennix::engine
