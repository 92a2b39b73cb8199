/*
 * Each operation on a game state returns a changed copy, or the input as it was when the request
 * does not apply. Resigning marks the seat as both bot and resigned; reclaiming requires the
 * resigned mark and clears both. A discard that the leaving player still owes is settled on the
 * way out.
 */
#include "seat_handover.hpp"

#include "seven_roll.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

std::string seatName(std::string_view name) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const auto first = name.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  name = name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
  std::size_t characters = 0, end = 0;
  // In UTF-8 a byte of the form 10xxxxxx continues a character, so only other bytes are counted.
  // The loop stops on the first byte of character 33, which keeps the 32 before it whole.
  for (; end < name.size(); ++end) {
    const bool starts = (static_cast<unsigned char>(name[end]) & 0xC0) != 0x80;
    if (starts && characters++ == kMaxSeatNameLength) break;
  }
  return std::string(name.substr(0, end));
}

GameState resignToBotOp(const GameState& input, PlayerId player, RandomSource& random) {
  const PlayerState* seat = input.findPlayer(player);
  if (!seat || seat->retired || (seat->isBot && seat->resigned.value_or(false))) return input;
  GameState state = input;
  PlayerState& resigned = state.players[player];
  resigned.isBot = true;
  resigned.resigned = true;
  appendLog(state, resigned.name + " resigned — a bot takes the seat");
  state.message = resigned.name + " left; a bot continues";
  // Comes last because settling a queued discard replaces the message above with the next prompt
  // and can move the phase on.
  settleQueuedDiscard(state, player, random);
  return state;
}

GameState reclaimFromBotOp(const GameState& input, PlayerId player, const std::optional<std::string>& name) {
  const PlayerState* seat = input.findPlayer(player);
  if (!seat || seat->retired || !seat->resigned.value_or(false)) return input;
  GameState state = input;
  PlayerState& back = state.players[player];
  back.isBot = false;
  back.resigned = false;
  if (name)
    if (std::string given = seatName(*name); !given.empty()) back.name = std::move(given);
  appendLog(state, back.name + " is back at the table");
  state.message = back.name + " reclaimed their seat";
  return state;
}

GameState setAutoDecline(const GameState& input, bool value) {
  if (input.autoDeclineTrades == value) return input;
  GameState state = input;
  state.autoDeclineTrades = value;
  return state;
}

}  // namespace brennix::engine
