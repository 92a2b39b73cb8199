/*
 * Converts single JSON values to and from C++ scalars, and supports reading and writing whole
 * objects. A readJson here that meets the wrong kind leaves its output unchanged and reports to
 * ReadContext, whose first error stops ObjectReader from taking more members.
 */
#include "json_fields.hpp"

#include <cmath>
#include <limits>

namespace brennix::engine {

// Builds the path from the segments now pushed, so it must run before the caller pops them:
// players, 2 and name give "players[2].name: expected a text".
void ReadContext::fail(std::string_view expected) {
  if (failed()) return;
  std::string where;
  for (const auto& segment : path_) {
    if (segment.index >= 0) {
      where += '[';
      where += std::to_string(segment.index);
      where += ']';
    } else {
      if (!where.empty()) where += '.';
      where += segment.key;
    }
  }
  error_ = (where.empty() ? std::string("document") : where) + ": expected " + std::string(expected);
}

void readJson(const boost::json::value& in, int& out, ReadContext& ctx) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  // Boost.JSON holds a number as int64, uint64 or double, so each is tried: 7 and 7.0 both give 7,
  // while 7.5 is refused.
  if (const auto* i = in.if_int64(); i && *i >= lo && *i <= hi) {
    out = static_cast<int>(*i);
  } else if (const auto* u = in.if_uint64(); u && *u <= static_cast<std::uint64_t>(hi)) {
    out = static_cast<int>(*u);
  } else if (const auto* d = in.if_double(); d && std::floor(*d) == *d && *d >= lo && *d <= hi) {
    // The range check must precede this cast, as converting a double outside int's range is
    // undefined.
    out = static_cast<int>(*d);
  } else {
    ctx.fail("a whole number");
  }
}

void readJson(const boost::json::value& in, double& out, ReadContext& ctx) {
  if (const auto* d = in.if_double()) out = *d;
  else if (const auto* i = in.if_int64()) out = static_cast<double>(*i);
  else if (const auto* u = in.if_uint64()) out = static_cast<double>(*u);
  else ctx.fail("a number");
}

void readJson(const boost::json::value& in, bool& out, ReadContext& ctx) {
  if (const auto* b = in.if_bool()) out = *b;
  else ctx.fail("true or false");
}

void readJson(const boost::json::value& in, std::string& out, ReadContext& ctx) {
  if (const auto* s = in.if_string()) out.assign(s->data(), s->size());
  else ctx.fail("a text");
}

void readJson(const boost::json::value& in, boost::json::value& out, ReadContext&) { out = in; }

void readJson(const boost::json::value& in, boost::json::object& out, ReadContext& ctx) {
  if (const auto* o = in.if_object()) out = *o;
  else ctx.fail("an object");
}

void readJson(const boost::json::value& in, boost::json::array& out, ReadContext& ctx) {
  if (const auto* a = in.if_array()) out = *a;
  else ctx.fail("a list");
}

boost::json::value writeJson(int value) { return static_cast<std::int64_t>(value); }

boost::json::value writeJson(double value) {
  // 3.0 is written as 3. Infinity equals its own floor but fails the size bound, so it reaches the
  // next check instead of this cast.
  if (writtenAsInteger(value)) return static_cast<std::int64_t>(value);
  if (!std::isfinite(value)) return nullptr;  // what JSON.stringify writes
  return value;
}

boost::json::value writeJson(bool value) { return value; }
boost::json::value writeJson(const std::string& value) { return boost::json::string(value); }
boost::json::value writeJson(const boost::json::value& value) { return value; }
boost::json::value writeJson(const boost::json::object& value) { return value; }
boost::json::value writeJson(const boost::json::array& value) { return value; }

ObjectReader::ObjectReader(const boost::json::value& in, ReadContext& ctx)
    : object_(in.if_object()), ctx_(ctx) {
  if (!object_) ctx_.fail("an object");
  else consumed_.assign(object_->size(), false);
}

// Records are read in the order they are written, so the member asked for
// is almost always the one after the last one found; a document in another
// order or with members missing falls back to a search.
const boost::json::value* ObjectReader::take(std::string_view key) {
  if (!ok()) return nullptr;
  const auto* first = object_->begin();
  const auto* it = next_ < object_->size() && first[next_].key() == key ? first + next_ : object_->find(key);
  if (it == object_->end()) return nullptr;
  taken_ = static_cast<std::size_t>(it - first);
  // Set after a search too, so the direct path resumes from the member just found.
  next_ = taken_ + 1;
  // Keeps the member out of rest; omittable clears the mark again, through taken_, for a null.
  consumed_[taken_] = true;
  return &it->value();
}

// Copies the unmarked members in document order. After a failed read these include known members
// that were never reached.
boost::json::object ObjectReader::rest() const {
  boost::json::object extra;
  if (!object_) return extra;
  std::size_t i = 0;
  for (const auto& member : *object_) {
    if (!consumed_[i++]) extra.emplace(member.key(), member.value());
  }
  return extra;
}

boost::json::value ObjectWriter::finish(const boost::json::object& extra) {
  // emplace leaves an existing key alone, so the known members must already be in place.
  for (const auto& member : extra) object_.emplace(member.key(), member.value());
  // The object is moved out, so finish is the writer's last call.
  return std::move(object_);
}

}  // namespace brennix::engine
