#pragma once
// Parsed game states kept by handle, so that a caller across the module
// boundary holds a small integer instead of handing the whole document in
// and out on every call. A state is immutable once kept; each distinct state
// has a revision, and handles given to an unchanged result share it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "game_state.hpp"

namespace brennix::engine {

class StateRegistry {
 public:
  using Handle = std::int32_t;  // 0 is never a handle

  Handle keep(GameState state);
  // A new handle for the state another handle holds, without a copy.
  Handle share(Handle handle);
  // The kept state, or null for an unknown or released handle.
  const GameState* find(Handle handle) const;
  // The state's JSON text, printed once per state and kept with it.
  const std::string* json(Handle handle);
  std::optional<std::int64_t> revision(Handle handle) const;
  bool release(Handle handle);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Kept {
    GameState state;
    std::int64_t revision;
    std::optional<std::string> json;
  };
  Handle nextHandle();

  std::unordered_map<Handle, std::shared_ptr<Kept>> entries_;
  Handle lastHandle_ = 0;
  std::int64_t lastRevision_ = 0;
};

}  // namespace brennix::engine
