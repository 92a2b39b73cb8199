#pragma once
// The members a record arrived with that this engine does not know, kept so
// that they survive a round trip. Nearly every record has none, so the
// object is held only while it has members: a record without any copies,
// moves, compares and destroys this for the cost of a null pointer instead
// of a call into the JSON library.
#include <boost/json/object.hpp>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace brennix::engine {

class ExtraMembers {
 public:
  ExtraMembers() = default;
  ExtraMembers(boost::json::object members) { *this = std::move(members); }
  ExtraMembers(const ExtraMembers& other)
      : members_(other.members_ ? std::make_unique<boost::json::object>(*other.members_) : nullptr) {}
  ExtraMembers(ExtraMembers&&) noexcept = default;
  ExtraMembers& operator=(const ExtraMembers& other) {
    if (this != &other) *this = ExtraMembers(other);
    return *this;
  }
  ExtraMembers& operator=(ExtraMembers&&) noexcept = default;
  ExtraMembers& operator=(boost::json::object members) {
    if (members.empty()) members_.reset();
    else members_ = std::make_unique<boost::json::object>(std::move(members));
    return *this;
  }

  const boost::json::object& object() const { return members_ ? *members_ : none(); }
  operator const boost::json::object&() const { return object(); }
  std::size_t size() const { return members_ ? members_->size() : 0; }
  bool empty() const { return size() == 0; }
  boost::json::object::const_iterator begin() const { return object().begin(); }
  boost::json::object::const_iterator end() const { return object().end(); }

  boost::json::value& operator[](std::string_view key) { return edit()[key]; }
  template <class Value>
  auto emplace(std::string_view key, Value&& value) {
    return edit().emplace(key, std::forward<Value>(value));
  }

  friend bool operator==(const ExtraMembers& a, const ExtraMembers& b) {
    return (!a.members_ && !b.members_) || a.object() == b.object();
  }

 private:
  static const boost::json::object& none() {
    static const boost::json::object empty;
    return empty;
  }
  boost::json::object& edit() {
    if (!members_) members_ = std::make_unique<boost::json::object>();
    return *members_;
  }

  std::unique_ptr<boost::json::object> members_;  // null while there are none
};

}  // namespace brennix::engine
