/*
 * Walks two JSON values together from the root and records where they differ. ChangeWriter keeps
 * path in step with the recursion, pushing a segment before going down and popping it after, and
 * each recorded change copies the path as it then stands.
 */
#include "json_changes.hpp"

#include <algorithm>
#include <boost/json/object.hpp>

namespace brennix::engine {
namespace json = boost::json;

namespace {

struct ChangeWriter {
  json::array& out;
  json::array path;

  void set(const json::value& value) { out.push_back(json::object{{"at", path}, {"set", value}}); }
  void cut(std::size_t length) { out.push_back(json::object{{"at", path}, {"length", length}}); }

  // Same members in the same order: only then can the object be changed
  // member by member and keep its order.
  static bool sameMembers(const json::object& a, const json::object& b) {
    if (a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return x.key() == y.key(); });
  }

  void diff(const json::value& from, const json::value& to) {
    if (from.is_object() && to.is_object()) {
      const json::object& a = from.get_object();
      const json::object& b = to.get_object();
      if (!sameMembers(a, b)) return set(to);
      auto ai = a.begin();
      for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        path.emplace_back(bi->key());
        diff(ai->value(), bi->value());
        path.pop_back();
      }
      return;
    }
    if (from.is_array() && to.is_array()) {
      const json::array& a = from.get_array();
      const json::array& b = to.get_array();
      // The cut comes first, so the loop only touches indices that remain: [1,2,3] to [1,5] gives
      // length 2, then set 5 at index 1.
      if (b.size() < a.size()) cut(b.size());
      for (std::size_t i = 0; i < b.size(); ++i) {
        path.emplace_back(i);
        // Indices past the old end are set in rising order, so each is one past the end when
        // applied.
        if (i < a.size()) diff(a[i], b[i]);
        else set(b[i]);
        path.pop_back();
      }
      return;
    }
    // Also reached when the kinds differ, such as a list replaced by null.
    if (from != to) set(to);
  }
};

}  // namespace

json::array jsonChanges(const json::value& from, const json::value& to) {
  json::array out;
  ChangeWriter{out, {}}.diff(from, to);
  return out;
}

}  // namespace brennix::engine
