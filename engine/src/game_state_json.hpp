#pragma once
// The one JSON form of the game document, both ways. Parse-then-print gives
// back our own text unchanged; members this engine does not know are kept.
// Each record's members are listed once (game_state_schema.hpp); the
// reader and writer are game_state_json.cpp, the incremental reader
// StateReader state_reader.cpp, the direct text appendJsonText
// state_text.cpp, the changes stateChanges state_changes.cpp.
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "game_state.hpp"
#include "json_fields.hpp"
#include "result.hpp"

namespace brennix::engine {

void readJson(const boost::json::value& in, Harbor& out, ReadContext& ctx);
void readJson(const boost::json::value& in, Hex& out, ReadContext& ctx);
void readJson(const boost::json::value& in, Vertex& out, ReadContext& ctx);
void readJson(const boost::json::value& in, Edge& out, ReadContext& ctx);
void readJson(const boost::json::value& in, Pieces& out, ReadContext& ctx);
void readJson(const boost::json::value& in, ActionCard& out, ReadContext& ctx);
void readJson(const boost::json::value& in, PlayerState& out, ReadContext& ctx);
void readJson(const boost::json::value& in, Unit& out, ReadContext& ctx);
void readJson(const boost::json::value& in, PendingTrade& out, ReadContext& ctx);
void readJson(const boost::json::value& in, PendingGoldChoice& out, ReadContext& ctx);
void readJson(const boost::json::value& in, PendingPick& out, ReadContext& ctx);
void readJson(const boost::json::value& in, BoardBounds& out, ReadContext& ctx);
void readJson(const boost::json::value& in, ExpansionFlags& out, ReadContext& ctx);
void readJson(const boost::json::value& in, FogOptions& out, ReadContext& ctx);
void readJson(const boost::json::value& in, GameState& out, ReadContext& ctx);

boost::json::value writeJson(const Harbor& value);
boost::json::value writeJson(const Hex& value);
boost::json::value writeJson(const Vertex& value);
boost::json::value writeJson(const Edge& value);
boost::json::value writeJson(const Pieces& value);
boost::json::value writeJson(const ActionCard& value);
boost::json::value writeJson(const PlayerState& value);
boost::json::value writeJson(const Unit& value);
boost::json::value writeJson(const PendingTrade& value);
boost::json::value writeJson(const PendingGoldChoice& value);
boost::json::value writeJson(const PendingPick& value);
boost::json::value writeJson(const BoardBounds& value);
boost::json::value writeJson(const ExpansionFlags& value);
boost::json::value writeJson(const FogOptions& value);
boost::json::value writeJson(const GameState& value);

// Reads any record from a JSON value, or says which member is malformed.
template <class T>
Result<T> fromJson(const boost::json::value& in) {
  ReadContext ctx;
  T out{};
  readJson(in, out, ctx);
  if (ctx.failed()) return Result<T>::failure(ctx.error());
  return out;
}

Result<GameState> parseGameState(std::string_view text);

// Reads the documents of a game one after another (a LAN guest's copies of
// its host's states), each against the one read before: a member of the
// root, or an item of one of the state's shared lists (tiles, corners,
// sides, players, log, deck), whose text is byte for byte the text it had
// last time is taken from the state read then, shared, without being read
// again; so is the board's index when the board's shape is unchanged. The
// result is the state parseGameState gives for the same text, member for
// member, checked whole the same way, and a text this cannot outline or a
// refused one gets parseGameState's own answer and error.
class StateReader {
 public:
  StateReader();
  ~StateReader();
  StateReader(StateReader&&) noexcept;
  StateReader& operator=(StateReader&&) noexcept;

  Result<GameState> read(std::string_view text);

  struct Document;

 private:
  std::unique_ptr<Document> last_;  // the last document read, null before the first
};
std::string printGameState(const GameState& state);
// Appends the text printGameState gives, byte for byte, written straight
// from the records without building the document first: for a reader of
// the text alone (the simulator's signature).
void appendJsonText(const GameState& state, std::string& out);

// The changes that turn `from`'s document into `to`'s, so a holder of the
// first builds the second without reading it whole. Each change is an object
// with `at`, a path of member names and array indices from the root, and
// either `set` (the value to place there; an index one past the end
// appends) or `length` (the array there is cut to that many items). Applied
// in order they give the new document exactly, member order included: a
// record whose members differ in which are present is set whole.
boost::json::array stateChanges(const GameState& from, const GameState& to);

}  // namespace brennix::engine
