/*
 * Maps integer handles to shared records, each holding a state, its revision and its JSON text
 * once someone has asked for it. keep makes a new record, share points a further handle at an
 * existing one, and release drops one handle, so a record lives until its last handle is gone. An
 * unknown handle gives 0, null, nullopt or false rather than an error.
 */
#include "state_registry.hpp"

#include <limits>

#include "game_state_json.hpp"

namespace brennix::engine {

StateRegistry::Handle StateRegistry::nextHandle() {
  // Handles are not reused, so a stale one can never name a newer state;
  // after 2^31 - 1 handles the count starts again, skipping live ones.
  do {
    lastHandle_ = lastHandle_ == std::numeric_limits<Handle>::max() ? 1 : lastHandle_ + 1;
  } while (entries_.count(lastHandle_));
  return lastHandle_;
}

StateRegistry::Handle StateRegistry::keep(GameState state) {
  auto kept = std::make_shared<Kept>(Kept{std::move(state), ++lastRevision_, std::nullopt});
  const Handle handle = nextHandle();
  entries_.emplace(handle, std::move(kept));
  return handle;
}

StateRegistry::Handle StateRegistry::share(Handle handle) {
  auto it = entries_.find(handle);
  if (it == entries_.end()) return 0;
  // Copied before the emplace below, because an insertion may rehash the map and leave the
  // iterator invalid.
  auto kept = it->second;
  const Handle shared = nextHandle();
  entries_.emplace(shared, std::move(kept));
  return shared;
}

const GameState* StateRegistry::find(Handle handle) const {
  auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : &it->second->state;
}

const std::string* StateRegistry::json(Handle handle) {
  auto it = entries_.find(handle);
  if (it == entries_.end()) return nullptr;
  Kept& kept = *it->second;
  // Printed on first request only; handles that share the record then get the same text.
  if (!kept.json) kept.json = printGameState(kept.state);
  return &*kept.json;
}

std::optional<std::int64_t> StateRegistry::revision(Handle handle) const {
  auto it = entries_.find(handle);
  if (it == entries_.end()) return std::nullopt;
  return it->second->revision;
}

bool StateRegistry::release(Handle handle) { return entries_.erase(handle) > 0; }

}  // namespace brennix::engine
