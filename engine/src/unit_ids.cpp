/*
 * Builds id texts from a clock value that the caller passes in. A unit id gets a random ending,
 * redrawn until no unit in the state has the same id, while a battle id gets a number above that
 * of the last battle. Nothing is remembered between calls: the state passed in is the sole record
 * of ids in use.
 */
#include "unit_ids.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace brennix::engine {
namespace {

constexpr std::string_view kIdCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string randomCharacters(int count, RandomSource& random) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(random.next() * static_cast<double>(kIdCharacters.size()));
    // A draw of 0.5 gives index 18, the letter i. The min keeps the index inside the text should a
    // draw ever reach 1.
    text.push_back(kIdCharacters[std::min(at, kIdCharacters.size() - 1)]);
  }
  return text;
}

bool unitHoldsId(const GameState& state, std::string_view id) {
  return std::any_of(state.units.begin(), state.units.end(), [&](const Unit& unit) { return unit.id == id; });
}

// The milliseconds a battle id starts with, when it is one.
std::optional<std::int64_t> battleMillis(const boost::json::value& battle) {
  const auto* record = battle.if_object();
  const auto* id = record ? record->if_contains("id") : nullptr;
  if (!id || !id->is_string()) return std::nullopt;
  const std::string_view text = id->get_string();
  std::int64_t millis = 0;
  // Parsing stops at the first character that is not part of the number, so "1000-unit" gives
  // 1000. Text with no leading number, or one too large for 64 bits, gives none.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), millis);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return millis;
}

}  // namespace

std::string newUnitId(const GameState& state, PlayerId owner, std::string_view kind, std::int64_t millis,
                      RandomSource& random) {
  std::string prefix = "u-" + std::to_string(owner) + (kind == "balloon" ? "-bal-" : "-") + std::to_string(millis) + "-";
  std::string id;
  do id = prefix + randomCharacters(4, random);
  while (unitHoldsId(state, id));
  return id;
}

std::string newBattleId(const GameState& state, std::string_view tag, std::int64_t millis) {
  // After a last battle "1000-unit", a clock still at 1000 gives 1001, while 1005 is kept. A last
  // battle without a readable number leaves the clock value alone.
  if (const auto last = battleMillis(*state.lastBattle); last && *last >= millis) millis = *last + 1;
  return std::to_string(millis) + "-" + std::string(tag);
}

}  // namespace brennix::engine
