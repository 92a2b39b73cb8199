/*
 * Tests a GameState against the rules that operations index by, and gives back one sentence for a
 * broken rule or nothing when it holds them. A Checker goes through the board, the seats, the turn
 * order, the references, the units, the pending choices and the counts in that order. The stages
 * share `breach_`: the first failure fills it, and later ones leave it as it is. Path carries the
 * place of a value down through the tests and becomes text only for a failure. Given an earlier
 * state that passed, the board stage passes over records that are the same objects in both, while
 * the other stages run in full.
 */
#include "state_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board_queries.hpp"
#include "dice_production.hpp"
#include "rules_catalogue.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

// order() refuses a phase that is not listed here, so a new phase needs an entry and a larger
// size. A size larger than the list would leave empty names at the end, and an empty phase would
// then pass.
constexpr std::array<std::string_view, 12> kPhases{
    phase::kSetupTown, phase::kSetupRoad, phase::kRoll,        phase::kBuild,
    phase::kDiscard,   phase::kChooseBanditPirate, phase::kBandit, phase::kPirate,
    phase::kBanditSteal, phase::kChooseGold, phase::kPickResource, phase::kGameOver};

// A place in the document, such as `vertices[3].owner`, spelled out only
// when a check fails: every state read is checked corner by corner, and
// building each place's text up front cost more than the checks themselves.
// A path refers to its parent, so it lives no longer than the expression or
// scope that made it.
class Path {
 public:
  // Not explicit, so that a literal can stand where a Path is expected, as in player("winner",
  // ...). The text is kept as a view, which suits literals because they outlive any path.
  Path(const char* root) : text_(root) {}
  // The child keeps the address of this path and a view of the name. Path("hexes")[i] is therefore
  // good only within one expression; a path kept in a variable needs a named parent, as
  // `verticesPath` is for `where`.
  Path field(std::string_view name) const { return Path(this, name, 0); }
  Path operator[](std::size_t index) const { return Path(this, {}, index); }
  // Builds the text from the root down by asking the parent first: "vertices", then "vertices[3]",
  // then "vertices[3].owner". The root alone has no parent and ends the recursion.
  std::string text() const {
    if (!parent_) return std::string(text_);
    if (text_.empty()) return parent_->text() + "[" + std::to_string(index_) + "]";
    return parent_->text() + "." + std::string(text_);
  }

 private:
  Path(const Path* parent, std::string_view text, std::size_t index) : parent_(parent), text_(text), index_(index) {}
  const Path* parent_ = nullptr;
  std::string_view text_;  // a field's name; empty for an index
  std::size_t index_ = 0;
};

// The text goes in as it stands, without escaping, so the result suits a message but not JSON.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Walks the document and keeps the first breach it meets; every later test
// is skipped once one is found.
class Checker {
 public:
  explicit Checker(const GameState& state) : s_(state) {}
  // Board records shared with `checked` are skipped; see findStateBreach.
  Checker(const GameState& state, const GameState& checked)
      : s_(state),
        checked_(&state.boardIndex() == &checked.boardIndex() && state.players.size() == checked.players.size()
                     ? &checked
                     : nullptr) {}

  // order() counts turns in a table indexed by player id, so it comes after players(), which
  // proves that the ids run from 0 to one less than the number of seats.
  std::optional<std::string> run() {
    board();
    players();
    order();
    references();
    units();
    pending();
    counts();
    if (breach_.empty()) return std::nullopt;
    return breach_;
  }

 private:
  bool broken() const { return !breach_.empty(); }
  // Stages still run after a breach, and the test here keeps their sentences from replacing the
  // first one.
  void fail(std::string sentence) {
    if (!broken()) breach_ = std::move(sentence);
  }

  // --- what a reference must name ---
  void player(const Path& where, PlayerId id) {
    if (!s_.findPlayer(id)) fail(where.text() + " is " + std::to_string(id) + ", which names no player");
  }
  // An unset id passes: it names nobody, so there is nothing to look up.
  void player(const Path& where, const std::optional<PlayerId>& id) {
    if (id) player(where, *id);
  }
  void players(const Path& where, const std::vector<PlayerId>& ids) {
    for (std::size_t i = 0; i < ids.size() && !broken(); ++i) player(where[i], ids[i]);
  }
  // Members keyed by a player id written as decimal text.
  template <class T>
  void playerKeys(const Path& where, const KeyedList<T>& table) {
    for (const auto& entry : table) {
      const std::string& key = entry.first;
      // Keys are compared as text, so only the plain decimal spelling counts. With players 0 to 2,
      // "1" passes, while "01" and "3" are refused.
      const bool names = std::any_of(s_.players.begin(), s_.players.end(),
                                     [&](const PlayerState& p) { return std::to_string(p.id) == key; });
      if (!names) return fail(where.text() + " has the key " + quoted(key) + ", which names no player");
    }
  }
  // An unset id passes. A plain string also converts to this parameter, always as a set value, so
  // an id given that way must name a hex.
  void hex(const Path& where, const std::optional<std::string>& id) {
    if (id && !s_.findHex(*id)) fail(where.text() + " is " + quoted(*id) + ", which names no hex");
  }
  void hexes(const Path& where, const IdList& ids) {
    for (std::size_t i = 0; i < ids.size() && !broken(); ++i) hex(where[i], ids[i]);
  }
  void vertex(const Path& where, const std::optional<std::string>& id) {
    if (id && !s_.findVertex(*id)) fail(where.text() + " is " + quoted(*id) + ", which names no vertex");
  }
  void vertices(const Path& where, const IdList& ids) {
    for (std::size_t i = 0; i < ids.size() && !broken(); ++i) vertex(where[i], ids[i]);
  }
  void edge(const Path& where, const std::optional<std::string>& id) {
    if (id && !s_.findEdge(*id)) fail(where.text() + " is " + quoted(*id) + ", which names no edge");
  }
  // Both ends are allowed. The values are 64-bit so that list sizes and whole numbers from JSON
  // are compared before anything narrows them. When `high` is below `low`, no value passes.
  void range(const Path& where, std::int64_t value, std::int64_t low, std::int64_t high) {
    if (value < low || value > high)
      fail(where.text() + " is " + std::to_string(value) + ", outside " + std::to_string(low) + ".." + std::to_string(high));
  }
  void count(const Path& where, std::int64_t value) { range(where, value, 0, kMaxCount); }
  void count(const Path& where, const std::optional<int>& value) {
    if (value) count(where, *value);
  }
  void counts(const Path& where, const KeyedList<int>& table) {
    for (const auto& [key, value] : table) count(where.field(key), value);
  }
  // Refuses NaN as well as both infinities.
  void finite(const Path& where, double value) {
    if (!std::isfinite(value)) fail(where.text() + " is not a finite number");
  }

  // Whether the record at `i` of `list` is the one `checked_` holds there.
  template <class List>
  bool checkedBefore(const List& list, const List& before, std::size_t i) const {
    // Compares addresses, not contents: an equal copy is checked again, and so is a shared record
    // that has moved to another position.
    return checked_ && i < before.size() && &list[i] == &before[i];
  }

  // --- the board: unique ids, and every id it names exists ---
  void board() {
    for (std::size_t i = 0; i < s_.hexes.size() && !broken(); ++i) {
      if (checked_ && checkedBefore(s_.hexes, checked_->hexes, i)) continue;
      const Hex& h = s_.hexes[i];
      // The lookup gives one record for an id. If two hexes carry the same id, the lookup can
      // match the address of only one of them, and the other fails here.
      if (s_.findHex(h.id) != &h) fail(Path("hexes")[i].text() + ".id " + quoted(h.id) + " is used twice");
      finite(Path("hexes")[i].field("x"), h.x);
      finite(Path("hexes")[i].field("y"), h.y);
    }
    const Path verticesPath("vertices");
    for (std::size_t i = 0; i < s_.vertices.size() && !broken(); ++i) {
      if (checked_ && checkedBefore(s_.vertices, checked_->vertices, i)) continue;
      const Vertex& v = s_.vertices[i];
      const Path where = verticesPath[i];
      if (s_.findVertex(v.id) != &v) fail(where.text() + ".id " + quoted(v.id) + " is used twice");
      finite(where.field("x"), v.x);
      finite(where.field("y"), v.y);
      hexes(where.field("hexes"), v.hexes);
      // The owner is looked up before building() and guard() run, so an unknown owner is reported
      // as such and not as a mismatch with the building.
      player(where.field("owner"), v.owner);
      building(where, v);
      guard(where.field("guard"), v);
    }
    const Path edgesPath("edges");
    for (std::size_t i = 0; i < s_.edges.size() && !broken(); ++i) {
      if (checked_ && checkedBefore(s_.edges, checked_->edges, i)) continue;
      const Edge& e = s_.edges[i];
      const Path where = edgesPath[i];
      if (s_.findEdge(e.id) != &e) fail(where.text() + ".id " + quoted(e.id) + " is used twice");
      vertex(where.field("v1"), e.v1);
      vertex(where.field("v2"), e.v2);
      player(where.field("owner"), e.owner);
    }
    // `&*` takes the address of the table itself, so this asks whether both states hold the very
    // same two tables. If so, their entries need no second look, but the bounds are not part of
    // that comparison and are still tested before leaving.
    if (checked_ && &*s_.vertexAdj == &*checked_->vertexAdj && &*s_.hexVertexIds == &*checked_->hexVertexIds) {
      finiteBounds();
      return;
    }
    for (const auto& [id, neighbours] : *s_.vertexAdj) {
      if (broken()) return;
      // The keys are ids too, and each must exist just as the ids in its list must.
      vertex("vertexAdj", id);
      vertices(Path("vertexAdj").field(id), neighbours);
    }
    for (const auto& [id, corners] : *s_.hexVertexIds) {
      if (broken()) return;
      hex("hexVertexIds", id);
      vertices(Path("hexVertexIds").field(id), corners);
    }
    finiteBounds();
  }

  void finiteBounds() {
    finite("boardBounds.minX", s_.boardBounds->minX);
    finite("boardBounds.minY", s_.boardBounds->minY);
    finite("boardBounds.maxX", s_.boardBounds->maxX);
    finite("boardBounds.maxY", s_.boardBounds->maxY);
  }

  // Type and owner must agree: a town or city needs an owner, while rubble and an empty corner
  // must have none. Any other type is refused.
  void building(const Path& where, const Vertex& v) {
    if (!v.type) {
      if (v.owner) fail(where.text() + " has an owner but no building");
      return;
    }
    if (*v.type == "rubble") {
      if (v.owner) fail(where.text() + " holds rubble, which has no owner");
    } else if (*v.type == "town" || *v.type == "city") {
      if (!v.owner) fail(where.text() + " holds a " + *v.type + " without an owner");
    } else {
      fail(where.text() + ".type is " + quoted(*v.type) + ", not town, city, rubble or null");
    }
  }

  // A guard piece is opaque to the core rules but for its owner and level;
  // it stands on a town or city of its owner (a settlement that falls loses it).
  void guard(const Path& where, const Vertex& v) {
    if (!v.guard) return;
    const auto* piece = v.guard->if_object();
    if (!piece) return fail(where.text() + " is not a guard piece");
    const auto* owner = piece->if_contains("owner");
    // The limits are tested before the cast, because a large 64-bit value could otherwise narrow
    // to the id of a real player.
    if (!owner || !owner->is_int64() || owner->get_int64() < 0 || owner->get_int64() > kMaxCount ||
        !s_.findPlayer(static_cast<PlayerId>(owner->get_int64())))
      return fail(where.field("owner").text() + " names no player");
    const auto* level = piece->if_contains("level");
    // This looks at how the number is stored, so a 2.0 held as a double is refused although its
    // value is whole.
    if (!level || !level->is_int64()) return fail(where.field("level").text() + " is not a whole number");
    range(where.field("level"), level->get_int64(), 1, 3);
    // An unset owner compares unequal to any id, so a guard on an unowned corner fails here too.
    if (!isBuilding(v) || v.owner != static_cast<PlayerId>(owner->get_int64()))
      fail(where.text() + " stands on no town or city of its owner");
  }

  // --- the seats: each id its index ---
  void players() {
    if (s_.players.empty()) return fail("players is empty");
    // Matching each id to its index also rules out duplicates and gaps: the ids 0, 2, 1 fail at
    // players[1].
    for (std::size_t i = 0; i < s_.players.size() && !broken(); ++i)
      if (s_.players[i].id != static_cast<PlayerId>(i))
        fail(Path("players")[i].text() + ".id is " + std::to_string(s_.players[i].id) + ", not its index " +
             std::to_string(i));
  }

  void order() {
    const std::size_t seats = s_.players.size();
    std::vector<int> seen(seats, 0);
    players("turnOrder", s_.turnOrder);
    // Must come before the loop below: an id that names no player would index outside `seen`.
    if (broken()) return;
    for (PlayerId id : s_.turnOrder)
      if (++seen[static_cast<std::size_t>(id)] > 1) return fail("turnOrder lists player " + std::to_string(id) + " twice");
    // The ids are known and distinct by now, so an equal size proves that each player is listed
    // once. With three seats, 2, 0 passes the loop above and fails here.
    if (s_.turnOrder.size() != seats) return fail("turnOrder does not list every player");

    range("startingTowns", s_.startingTowns, 1, kMaxCount);
    players("setupOrder", s_.setupOrder);
    if (broken()) return;
    // Multiplied in 64 bits, since a startingTowns at its limit of 1,000,000,000 times four seats
    // would not fit a 32-bit int. Two starting towns and four seats give 8 entries.
    const auto expected = static_cast<std::int64_t>(s_.startingTowns) * static_cast<std::int64_t>(seats);
    if (static_cast<std::int64_t>(s_.setupOrder.size()) != expected)
      return fail("setupOrder holds " + std::to_string(s_.setupOrder.size()) + " entries, not startingTowns × players (" +
                  std::to_string(expected) + ")");
    const bool inSetup = isSetupPhase(s_);
    // During setup the index must point at an entry; afterwards it may also stand one past the
    // last. With 8 entries that is 0 to 7 in setup and 0 to 8 later.
    range("setupIndex", s_.setupIndex, 0, static_cast<std::int64_t>(s_.setupOrder.size()) - (inSetup ? 1 : 0));
    player("currentPlayer", s_.currentPlayer);

    if (std::find(kPhases.begin(), kPhases.end(), s_.phase) == kPhases.end())
      fail("phase is " + quoted(s_.phase) + ", which is no phase of the game");
    if (s_.afterBanditPhase != phase::kRoll && s_.afterBanditPhase != phase::kBuild)
      fail("afterBanditPhase is " + quoted(s_.afterBanditPhase) + ", not roll or build");
    // This holds one way only: a finished game without a winner passes.
    if (s_.winner && !s_.isOver()) fail("winner is set while the game is not over");
  }

  // --- the ids the rest of the document names ---
  void references() {
    player("longestRoadOwner", s_.longestRoadOwner);
    player("largestForceOwner", s_.largestForceOwner);
    player("winner", s_.winner);
    player("harbormasterOwner", s_.harbormasterOwner);
    player("metroTrade", s_.metroTrade);
    player("metroPolitics", s_.metroPolitics);
    player("metroScience", s_.metroScience);
    hex("desertId", s_.desertId);
    hex("banditHex", s_.banditHex);
    hex("pirateHex", s_.pirateHex);
    hexes("lastBanditHexes", *s_.lastBanditHexes);
    hexes("lastPirateHexes", *s_.lastPirateHexes);
    vertex("setupLastTown", s_.setupLastTown);
    vertices("rubble", *s_.rubble);
    playerKeys("banditPressure", s_.banditPressure);
    // Pressure may be a fraction, so it does not go through count(). NaN is not below 0 by
    // comparison, which is why the finite test is needed beside it.
    for (const auto& [key, value] : s_.banditPressure)
      if (!std::isfinite(value) || value < 0) fail("banditPressure." + key + " is not a number of at least 0");
  }

  // --- units: each on one existing spot, alone there but for an army and a
  // fleet sharing a water town ---
  void units() {
    const Path unitsPath("units");
    // The keys are views of strings inside the state, which does not change during the check, so
    // nothing is copied.
    std::unordered_map<std::string_view, std::size_t> ids;
    // The units seen so far on each node and each midway, by position in `units`.
    std::unordered_map<std::string_view, std::vector<std::size_t>> onNode, onMidway;
    for (std::size_t i = 0; i < s_.units.size() && !broken(); ++i) {
      const Unit& u = s_.units[i];
      const Path where = unitsPath[i];
      if (!ids.emplace(u.id, i).second) return fail(where.field("id").text() + " " + quoted(u.id) + " is used twice");
      player(where.field("owner"), u.owner);
      if (u.kind != "army" && u.kind != "fleet" && u.kind != "balloon")
        return fail(where.field("kind").text() + " is " + quoted(u.kind) + ", not army, fleet or balloon");
      // Equal answers mean both places are set or neither is; exactly one must be.
      if (u.vertexId.has_value() == u.edgeId.has_value())
        return fail(where.text() + (u.vertexId ? " stands on both a node and a midway" : " stands nowhere"));
      if (u.kind == "balloon" && !u.vertexId) return fail(where.text() + " is a balloon off a node");
      vertex(where.field("vertexId"), u.vertexId);
      edge(where.field("edgeId"), u.edgeId);
      // Stops before an id that names no node or midway can open a group of its own.
      if (broken()) return;
      // Exactly one place is set, so the one read here has a value.
      auto& there = u.vertexId ? onNode[*u.vertexId] : onMidway[*u.edgeId];
      // Tested before the unit joins the list, so a failure can name the first unit on the spot.
      // An army and then a fleet may meet on a water node; a third unit finds two there and is
      // refused.
      if (!there.empty() && !mayShare(u, there)) {
        const std::string spot = u.vertexId ? "node " + quoted(*u.vertexId) : "midway " + quoted(*u.edgeId);
        return fail(where.text() + " shares the " + spot + " with " + unitsPath[there.front()].text());
      }
      there.push_back(i);
    }
  }

  // Whether `unit` may join the units already on its node: only an army and
  // a fleet together, on a node whose tiles are all sea.
  bool mayShare(const Unit& unit, const std::vector<std::size_t>& there) const {
    // Midways are never shared, and a balloon shares with nothing. A size of one also caps a node
    // at two units.
    if (!unit.vertexId || there.size() != 1 || unit.kind == "balloon") return false;
    const std::string& other = s_.units[there.front()].kind;
    if (other == unit.kind || other == "balloon") return false;
    const Vertex* node = s_.findVertex(*unit.vertexId);
    // all_of is true for an empty list, so a node without tiles needs its own test or it would
    // count as water.
    return node && !node->hexes.empty() && std::all_of(node->hexes.begin(), node->hexes.end(), [&](const std::string& id) {
             const Hex* hex = s_.findHex(id);
             return hex && isSeaHex(*hex);
           });
  }

  void pending() {
    players("discardQueue", s_.discardQueue);
    if (s_.discardAmounts) {
      playerKeys("discardAmounts", *s_.discardAmounts);
      counts("discardAmounts", *s_.discardAmounts);
    }
    if (s_.pendingBanditTargets) players("pendingBanditTargets", *s_.pendingBanditTargets);
    if (const auto& trade = s_.pendingTrade) {
      player("pendingTrade.proposer", trade->proposer);
      players("pendingTrade.responders", trade->responders);
      // The index must point at a responder. Without responders the range is 0 to -1, so such a
      // trade is refused whatever its index.
      range("pendingTrade.currentResponder", trade->currentResponder, 0,
            static_cast<std::int64_t>(trade->responders.size()) - 1);
      counts("pendingTrade.give", trade->give);
      counts("pendingTrade.get", trade->get);
    }
    if (s_.pendingGoldChoice) players("pendingGoldChoice.queue", s_.pendingGoldChoice->queue);
    // A pick that is owed nothing more is cleared, never left at 0.
    if (s_.pendingPick) range("pendingPick.remaining", s_.pendingPick->remaining, 1, kMaxCount);
  }

  // --- counts that are never negative, and the dice and tracks ---
  void counts() {
    const Path playersPath("players");
    for (std::size_t i = 0; i < s_.players.size() && !broken(); ++i) {
      const PlayerState& p = s_.players[i];
      const Path where = playersPath[i];
      counts(where.field("resources"), p.resources);
      count(where.field("guardsUsed"), p.guardsUsed);
      // The town stock alone may go below 0: a city lost to raiders returns as
      // a town even with none in stock. Every other piece is placed only from stock.
      range(where.field("pieces").field("towns"), p.pieces.towns, -kMaxCount, kMaxCount);
      // Pairs each stock with the name used in its path, so that one loop can test them all and a
      // message still names the right kind.
      const std::pair<std::string_view, int> stock[]{{"roads", p.pieces.roads},
                                                     {"cities", p.pieces.cities},
                                                     {"maritime", p.pieces.maritime},
                                                     {"guards", p.pieces.guards}};
      for (const auto& [kind, left] : stock) count(where.field("pieces").field(kind), left);
      if (p.commodities) counts(where.field("commodities"), *p.commodities);
      if (p.improvements)
        for (const auto& [track, level] : *p.improvements) range(where.field("improvements").field(track), level, 0, 5);
      count(where.field("progressVP"), p.progressVP);
      count(where.field("guardsOnBoard"), p.guardsOnBoard);
      count(where.field("fish"), p.fish);
      count(where.field("fishVP"), p.fishVP);
      count(where.field("forces"), p.forces);
      count(where.field("armiesBuilt"), p.armiesBuilt);
      count(where.field("fleetsBuilt"), p.fleetsBuilt);
      count(where.field("quietMost"), p.quietMost);
      count(where.field("quietFewest"), p.quietFewest);
    }
    counts("bank", s_.bank);
    // Both dice must show a face at all times, so a state that stores 0 for dice not yet thrown is
    // refused.
    range("dice[0]", s_.dice[0], 1, 6);
    range("dice[1]", s_.dice[1], 1, 6);
    // The attack step itself is outside the range, so a stored position must be below it.
    range("barbarianPosition", s_.barbarianPosition, 0, kRaidersAttackStep - 1);
    count("freeRoads", s_.freeRoads);
    count("hostileActionsUsed", s_.hostileActionsUsed);
    count("hostileActionsBudget", s_.hostileActionsBudget);
    count("resourceCardLimit", s_.resourceCardLimit);
    count("devCardLimit", s_.devCardLimit);
    count("quietTurns", s_.quietTurns);
  }

  const GameState& s_;
  const GameState* checked_ = nullptr;  // a state that passed, whose shared board records are skipped
  // Empty means no breach, so each sentence given to fail() must hold some text.
  std::string breach_;
};

}  // namespace

std::optional<std::string> findStateBreach(const GameState& state) { return Checker(state).run(); }

// A change in the number of seats turns the skipping off: if `checked` had four players and
// `state` has three, a shared corner owned by player 3 would now name nobody. The check then
// covers the whole board.
std::optional<std::string> findStateBreach(const GameState& state, const GameState& checked) {
  return Checker(state, checked).run();
}

}  // namespace brennix::engine
