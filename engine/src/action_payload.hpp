#pragma once
// Strict reading of a GameAction's payload. Payloads come from LAN guests
// as well as from this device's screens, so every field is checked for its
// type before an operation sees it: a field of the wrong type, a fraction
// where a whole number belongs, a negative count, a resource outside the
// game or an oversized object makes the whole action refused.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine {

// A payload with more members than this is refused outright.
inline constexpr std::size_t kMaxPayloadMembers = 16;

// One field as read: `ok` false when present but ill-typed; `value` empty
// when absent (or null).
template <class T>
struct PayloadField {
  bool ok = true;
  std::optional<T> value;
  static PayloadField bad() { return {false, std::nullopt}; }
};

class ActionPayload {
 public:
  // A null value stands for an empty payload; anything but an object, or
  // an object with too many members, is malformed.
  explicit ActionPayload(const boost::json::value& payload);
  ActionPayload(const boost::json::value&&) = delete;
  bool wellFormed() const { return wellFormed_; }

  const boost::json::value* find(std::string_view key) const;
  PayloadField<std::string> text(std::string_view key) const;
  // A whole number from 0 up (an index or a player id); 2.0 counts as 2.
  PayloadField<int> index(std::string_view key) const;
  PayloadField<bool> boolean(std::string_view key) const;
  // Resource counts over the game's active resources, each a whole number
  // from 0 up.
  PayloadField<ResourceCounts> counts(std::string_view key, const GameState& state) const;

 private:
  const boost::json::object* object_ = nullptr;  // the caller's payload outlives this reader
  bool wellFormed_ = true;
};

// The same reading for a value on its own.
PayloadField<int> readIndex(const boost::json::value& value);
PayloadField<ResourceCounts> readCounts(const boost::json::value& value, const GameState& state);

}  // namespace brennix::engine
