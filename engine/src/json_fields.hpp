#pragma once
// Typed reading and writing of JSON objects, field by field. Readers keep
// the members they do not know (so that unknown members survive a round
// trip) and report the first malformed field with its path, as a value.
#include <array>
#include <boost/json.hpp>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keyed_list.hpp"
#include "shared_list.hpp"

namespace brennix::engine {

// Where a reader is in the document and the first error it met.
class ReadContext {
 public:
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Records "path: expected ..." unless an earlier error is already recorded.
  void fail(std::string_view expected);

  void pushKey(std::string_view key) { path_.push_back({key, -1}); }
  void pushIndex(int index) { path_.push_back({{}, index}); }
  void pop() { path_.pop_back(); }

 private:
  struct Segment {
    std::string_view key;
    int index;
  };
  std::vector<Segment> path_;
  std::string error_;
};

// Scalars and opaque JSON.
void readJson(const boost::json::value& in, int& out, ReadContext& ctx);
void readJson(const boost::json::value& in, double& out, ReadContext& ctx);
void readJson(const boost::json::value& in, bool& out, ReadContext& ctx);
void readJson(const boost::json::value& in, std::string& out, ReadContext& ctx);
void readJson(const boost::json::value& in, boost::json::value& out, ReadContext& ctx);
void readJson(const boost::json::value& in, boost::json::object& out, ReadContext& ctx);
void readJson(const boost::json::value& in, boost::json::array& out, ReadContext& ctx);

boost::json::value writeJson(int value);
// JSON has one number type; the frontend writes 45 for 45.0, and so do we:
// a whole number this exact as a double is written as an integer.
inline bool writtenAsInteger(double value) {
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  return std::floor(value) == value && std::fabs(value) < kExactIntegers;
}
boost::json::value writeJson(double value);  // writtenAsInteger values as integers, infinities as null
boost::json::value writeJson(bool value);
boost::json::value writeJson(const std::string& value);
boost::json::value writeJson(const boost::json::value& value);
boost::json::value writeJson(const boost::json::object& value);
boost::json::value writeJson(const boost::json::array& value);

// Containers: declared together first so that they nest in any order.
template <class T>
void readJson(const boost::json::value& in, std::optional<T>& out, ReadContext& ctx);
template <class T>
boost::json::value writeJson(const std::optional<T>& value);
template <class T>
void readJson(const boost::json::value& in, std::vector<T>& out, ReadContext& ctx);
template <class T>
boost::json::value writeJson(const std::vector<T>& values);
template <class T>
void readJson(const boost::json::value& in, KeyedList<T>& out, ReadContext& ctx);
template <class T>
boost::json::value writeJson(const KeyedList<T>& values);
template <class T, std::size_t N>
void readJson(const boost::json::value& in, std::array<T, N>& out, ReadContext& ctx);
template <class T, std::size_t N>
boost::json::value writeJson(const std::array<T, N>& values);
template <class T>
void readJson(const boost::json::value& in, SharedList<T>& out, ReadContext& ctx);
template <class T>
boost::json::value writeJson(const SharedList<T>& values);
template <class T>
void readJson(const boost::json::value& in, SharedValue<T>& out, ReadContext& ctx);
template <class T>
boost::json::value writeJson(const SharedValue<T>& value);

// A nullable value: JSON null reads as empty and empty writes as null.
template <class T>
void readJson(const boost::json::value& in, std::optional<T>& out, ReadContext& ctx) {
  if (in.is_null()) {
    out.reset();
    return;
  }
  T value{};
  readJson(in, value, ctx);
  out = std::move(value);
}
template <class T>
boost::json::value writeJson(const std::optional<T>& value) {
  return value ? writeJson(*value) : boost::json::value(nullptr);
}

template <class T>
void readJson(const boost::json::value& in, std::vector<T>& out, ReadContext& ctx) {
  const auto* array = in.if_array();
  if (!array) return ctx.fail("a list");
  out.clear();
  out.resize(array->size());
  for (std::size_t i = 0; i < array->size() && !ctx.failed(); ++i) {
    ctx.pushIndex(static_cast<int>(i));
    readJson((*array)[i], out[i], ctx);
    ctx.pop();
  }
}
// Any list of values, in order.
template <class List>
boost::json::value writeList(const List& values) {
  boost::json::array array;
  array.reserve(values.size());
  for (const auto& value : values) array.push_back(writeJson(value));
  return array;
}
template <class T>
boost::json::value writeJson(const std::vector<T>& values) {
  return writeList(values);
}

template <class T>
void readJson(const boost::json::value& in, KeyedList<T>& out, ReadContext& ctx) {
  const auto* object = in.if_object();
  if (!object) return ctx.fail("an object");
  out = {};
  out.reserve(object->size());
  for (const auto& member : *object) {
    if (ctx.failed()) return;
    ctx.pushKey(member.key());
    readJson(member.value(), out.appendNew(member.key(), T{}), ctx);
    ctx.pop();
  }
}
template <class T>
boost::json::value writeJson(const KeyedList<T>& values) {
  boost::json::object object;
  object.reserve(values.size());
  for (const auto& [key, value] : values) object.emplace(key, writeJson(value));
  return object;
}

// A list of exactly N values.
template <class T, std::size_t N>
void readJson(const boost::json::value& in, std::array<T, N>& out, ReadContext& ctx) {
  const auto* array = in.if_array();
  if (!array || array->size() != N) return ctx.fail("a list of " + std::to_string(N));
  for (std::size_t i = 0; i < N && !ctx.failed(); ++i) {
    ctx.pushIndex(static_cast<int>(i));
    readJson((*array)[i], out[i], ctx);
    ctx.pop();
  }
}
template <class T, std::size_t N>
boost::json::value writeJson(const std::array<T, N>& values) {
  boost::json::array array;
  array.reserve(N);
  for (const auto& value : values) array.push_back(writeJson(value));
  return array;
}

// Shared lists and values read and write as the plain ones.
template <class T>
void readJson(const boost::json::value& in, SharedList<T>& out, ReadContext& ctx) {
  std::vector<T> items;
  readJson(in, items, ctx);
  out = SharedList<T>(std::move(items));
}
template <class T>
boost::json::value writeJson(const SharedList<T>& values) {
  return writeList(values);
}
template <class T>
void readJson(const boost::json::value& in, SharedValue<T>& out, ReadContext& ctx) {
  T value{};
  readJson(in, value, ctx);
  out = SharedValue<T>(std::move(value));
}
template <class T>
boost::json::value writeJson(const SharedValue<T>& value) {
  return writeJson(*value);
}

// Reads the members of one JSON object into a record. `field` reads a member
// that is always written; a missing one leaves the record's default. An
// omittable member is absent or holds a value; a null there reads as absent
// and is kept among the unknown members, so it is written back as it came.
class ObjectReader {
 public:
  ObjectReader(const boost::json::value& in, ReadContext& ctx);
  bool ok() const { return object_ && !ctx_.failed(); }

  template <class T>
  void field(std::string_view key, T& out) {
    if (const auto* value = take(key)) {
      ctx_.pushKey(key);
      readJson(*value, out, ctx_);
      ctx_.pop();
    }
  }
  template <class T>
  void omittable(std::string_view key, std::optional<T>& out) {
    out.reset();
    const auto* value = take(key);
    if (!value) return;
    if (value->is_null()) {
      consumed_[taken_] = false;
      return;
    }
    T read{};
    ctx_.pushKey(key);
    readJson(*value, read, ctx_);
    ctx_.pop();
    out = std::move(read);
  }
  // The members that no field read took.
  boost::json::object rest() const;

 private:
  const boost::json::value* take(std::string_view key);

  const boost::json::object* object_;
  ReadContext& ctx_;
  std::vector<bool> consumed_;
  std::size_t taken_ = 0;  // position of the member the last take found
  std::size_t next_ = 0;   // where the member after it would be in written order
};

// Builds a JSON object in the order of the record's fields, then the unknown
// members that came with it.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::size_t fieldCount) { object_.reserve(fieldCount); }

  template <class T>
  void field(std::string_view key, const T& value) {
    object_.emplace(key, writeJson(value));
  }
  template <class T>
  void omittable(std::string_view key, const std::optional<T>& value) {
    if (value) object_.emplace(key, writeJson(*value));
  }
  // Unknown members never replace a known one of the same name.
  boost::json::value finish(const boost::json::object& extra);

 private:
  boost::json::object object_;
};

}  // namespace brennix::engine
