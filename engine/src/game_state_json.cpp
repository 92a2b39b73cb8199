/*
 * Converts game records to and from JSON, and whole game states to and from text. Each record gets
 * a readJson and writeJson pair that forwards to the schema templates. Loading passes through
 * three gates in order, syntax, member types and consistency, and each failure has its own message
 * prefix.
 */
#include "game_state_json.hpp"

#include <boost/json/serializer.hpp>

#include "game_state_schema.hpp"
#include "json_io.hpp"
#include "state_check.hpp"

// The reader and the writer of each record, both from its member list
// (game_state_schema.hpp), and the whole document's text both ways.
namespace brennix::engine {

using schema::readRecord;
using schema::writeRecord;

// Defines ordinary overloads, one pair for each type, so a new record needs a line below as well
// as its member list.
#define BRENNIX_RECORD_JSON(Type)                                                      \
  void readJson(const boost::json::value& in, Type& out, ReadContext& ctx) {           \
    readRecord(in, out, ctx);                                                          \
  }                                                                                    \
  boost::json::value writeJson(const Type& value) { return writeRecord(value); }

BRENNIX_RECORD_JSON(Harbor)
BRENNIX_RECORD_JSON(Hex)
BRENNIX_RECORD_JSON(Vertex)
BRENNIX_RECORD_JSON(Edge)
BRENNIX_RECORD_JSON(Pieces)
BRENNIX_RECORD_JSON(ActionCard)
BRENNIX_RECORD_JSON(PlayerState)
BRENNIX_RECORD_JSON(Unit)
BRENNIX_RECORD_JSON(PendingTrade)
BRENNIX_RECORD_JSON(PendingGoldChoice)
BRENNIX_RECORD_JSON(PendingPick)
BRENNIX_RECORD_JSON(BoardBounds)
BRENNIX_RECORD_JSON(ExpansionFlags)
BRENNIX_RECORD_JSON(FogOptions)
BRENNIX_RECORD_JSON(GameState)

#undef BRENNIX_RECORD_JSON

Result<GameState> parseGameState(std::string_view text) {
  // The value is dereferenced only after this check, and findStateBreach sees only a state that
  // was read in full.
  ParsedJson parsed = parseJson(text);
  if (!parsed.value) return Result<GameState>::failure("The game state is not JSON: " + parsed.error);
  Result<GameState> state = fromJson<GameState>(*parsed.value);
  if (!state.ok()) return Result<GameState>::failure("The game state is malformed: " + state.error());
  // A document can be well typed and still contradict itself, so a breach found here refuses the
  // state instead of returning it.
  if (auto breach = findStateBreach(state.value()))
    return Result<GameState>::failure("The game state is inconsistent: " + *breach);
  return state;
}

std::string printGameState(const GameState& state) { return toJsonText(writeJson(state)); }

}  // namespace brennix::engine
