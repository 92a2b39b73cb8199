#pragma once
// Inputs built from a game's own vocabulary: an action type of the
// dispatcher or a bot command type, with each field it reads taken from the
// kept state (its corners, sides, tiles, units, players, resources, cards)
// or left out. Each choice is a number below a bound drawn from the fuzzer's
// bytes, so nearly every input gets past the payload checks to the
// operation. The same choices can be written as bytes again: the seed
// corpus holds bot games' moves in this form.
#include <boost/json/object.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_state.hpp"

class FuzzedDataProvider;

namespace brennix::fuzz {

// Where the choices come from.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number from 0 to bound − 1 (bound ≥ 1).
  virtual std::size_t pick(std::size_t bound) = 0;
};

// Choices drawn as FuzzedDataProvider draws integers: from the end of the input.
class ProvidedChoices final : public Choices {
 public:
  explicit ProvidedChoices(FuzzedDataProvider& provider) : provider_(provider) {}
  std::size_t pick(std::size_t bound) override;

 private:
  FuzzedDataProvider& provider_;
};

// The tail of an input that makes ProvidedChoices draw the picks given, in order.
std::string choiceBytes(const std::vector<std::pair<std::size_t, std::size_t>>& picksAndBounds);

// One in this many inputs is taken as raw text instead: the type and
// payload as a guest sends them, for the payload checks themselves.
inline constexpr std::size_t kRawOneIn = 8;

struct TypedAction {
  std::string type;
  boost::json::object payload;
};
TypedAction typedAction(const engine::GameState& state, Choices& choices);
// A bot command's JSON object; its fields are those the engine writes for its type.
boost::json::object typedBotCommand(const engine::GameState& state, Choices& choices);

// The picks that make typedAction / typedBotCommand give exactly this input
// on the state, after the mode pick; none when a value is not among the
// state's candidates.
using Picks = std::vector<std::pair<std::size_t, std::size_t>>;
std::optional<Picks> actionPicks(const engine::GameState& state, const TypedAction& action);
std::optional<Picks> botCommandPicks(const engine::GameState& state, const boost::json::object& command);

}  // namespace brennix::fuzz
