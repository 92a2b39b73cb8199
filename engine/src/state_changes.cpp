#include "game_state_json.hpp"

#include <boost/json/array.hpp>

#include "game_state_schema.hpp"

// The changes from one state to another, found on the typed records, so a
// large state that changed in a few places costs a comparison, not a whole
// new document. The form is the one stateChanges in game_state_json.hpp
// describes; a record whose members differ in which are present (or in
// unknown members) is set whole, so member order holds.
namespace brennix::engine {
namespace {

using namespace schema;

class TypedChanges {
 public:
  explicit TypedChanges(boost::json::array& out) : out_(out) {}

  template <class T>
  void value(const T& from, const T& to) {
    if constexpr (Record<T>) {
      record(from, to);
    } else if constexpr (IsVector<T>::value) {
      list(from, to);
    } else if constexpr (IsSharedValue<T>::value) {
      value(*from, *to);
    } else if (!(from == to)) {
      set(writeJson(to));
    }
  }

 private:
  // One member of a record as the member list names it.
  struct Slot {
    std::string_view key;
    const void* at;  // null when an omittable member is absent
    void (*diff)(TypedChanges&, const void*, const void*);
  };
  struct SlotCollector {
    std::vector<Slot> slots;
    template <class T>
    void field(std::string_view key, const T& member) {
      slots.push_back({key, &member, &TypedChanges::diffAs<T>});
    }
    template <class T>
    void omittable(std::string_view key, const std::optional<T>& member) {
      slots.push_back({key, member ? &*member : nullptr, &TypedChanges::diffAs<T>});
    }
  };

  template <class T>
  static void diffAs(TypedChanges& changes, const void* from, const void* to) {
    changes.value(*static_cast<const T*>(from), *static_cast<const T*>(to));
  }

  template <class R>
  void record(const R& from, const R& to) {
    if (from == to) return;
    SlotCollector a;
    SlotCollector b;
    members(a, from);
    members(b, to);
    bool sameShape = from.extra == to.extra;
    for (std::size_t i = 0; sameShape && i < a.slots.size(); ++i) sameShape = !a.slots[i].at == !b.slots[i].at;
    if (!sameShape) return set(writeJson(to));
    for (std::size_t i = 0; i < a.slots.size(); ++i) {
      if (!a.slots[i].at) continue;
      path_.emplace_back(a.slots[i].key);
      a.slots[i].diff(*this, a.slots[i].at, b.slots[i].at);
      path_.pop_back();
    }
  }

  // Items the two states share are skipped unread.
  template <class List>
  void list(const List& from, const List& to) {
    if (to.size() < from.size()) cut(to.size());
    for (std::size_t i = 0; i < to.size(); ++i) {
      if (i < from.size() && &from[i] == &to[i]) continue;
      path_.emplace_back(i);
      if (i < from.size()) value(from[i], to[i]);
      else set(writeJson(to[i]));  // one past the end appends
      path_.pop_back();
    }
  }

  void set(boost::json::value value) { out_.push_back(boost::json::object{{"at", path_}, {"set", std::move(value)}}); }
  void cut(std::size_t length) { out_.push_back(boost::json::object{{"at", path_}, {"length", length}}); }

  boost::json::array& out_;
  boost::json::array path_;
};

}  // namespace

boost::json::array stateChanges(const GameState& from, const GameState& to) {
  boost::json::array out;
  TypedChanges(out).value(from, to);
  return out;
}

}  // namespace brennix::engine
