// Whether force can still change the standings: a player still in the game
// has an army or a fleet, on the board or still to be built, that could yet
// come within reach of a rival's town or city and take it.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "board_queries.hpp"
#include "empires/unit_places.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

// Where the player's units of one kind could ever be. Prices are left out
// (cards come with the dice); rivals' units are taken to stay where they
// stand until they are fought.
class ForceReach {
 public:
  ForceReach(const GameState& state, const PlayerState& player, std::string_view kind)
      : state_(state), index_(state.boardIndex()), player_(player), kind_(kind),
        reached_(index_.vertexCount, false), standable_(index_.vertexCount, true) {
    for (std::size_t v = 0; v < state.vertices.size(); ++v) standable_[v] = canStop(static_cast<int>(v));
    spread();
  }

  // A unit reaches the corner it stands on and the corners next to it, and
  // from one of the player's sides its kind may stand on its two ends.
  bool reachesCorner(int at) const {
    if (stands(at)) return true;
    const auto& near = index_.vertexNeighbours[static_cast<std::size_t>(at)];
    if (std::any_of(near.begin(), near.end(), [&](int n) { return stands(n); })) return true;
    for (const int e : index_.edgesAtVertex[static_cast<std::size_t>(at)])
      if (const Edge& side = state_.edges[static_cast<std::size_t>(e)];
          side.owner == player_.id && (fleet() ? empires::isMaritimeRoute(side) : !empires::midwayFullyAtSea(state_, e)))
        for (const int end : index_.edgeEnds[static_cast<std::size_t>(e)])
          if (end >= 0 && reached_[static_cast<std::size_t>(end)]) return true;
    return false;
  }

 private:
  bool fleet() const { return kind_ == "fleet"; }
  bool stands(int at) const {
    return at >= 0 && reached_[static_cast<std::size_t>(at)] && standable_[static_cast<std::size_t>(at)];
  }

  // A unit of the kind can stop on the corner where its kind may end a move
  // (a fleet by the sea, an army on land or a water town) unless a rival's
  // unit stands there: one of its kind until it is fought from next to it
  // (`captured`), one of another kind that it may not share the corner with
  // for good. Rival units are taken to stay: one that never moves would
  // otherwise keep a game going that nothing else can decide.
  bool canStop(int at, const Unit* captured = nullptr) const {
    using namespace empires;
    if (fleet() ? !nodeTouchesSea(state_, at) : !nodeTouchesLand(state_, at) && !isWaterTown(state_, at)) return false;
    const std::string& vertexId = state_.vertices[static_cast<std::size_t>(at)].id;
    for (const Unit& unit : state_.units) {
      if (&unit == captured || unit.vertexId != vertexId || unit.owner == player_.id) continue;
      if (unit.kind == kind_ || !isStackingAllowed(state_, kind_, vertexId, std::nullopt, std::nullopt)) return false;
    }
    return true;
  }

  // Once a rival's unit next to a reached corner is captured, its place is
  // reached, and its corner is one to stop on when nothing else holds it.
  void capture(const Unit& unit) {
    if (unit.vertexId)
      if (const int at = index_.vertexAt(*unit.vertexId);
          at >= 0 && !standable_[static_cast<std::size_t>(at)] && canStop(at, &unit)) {
        standable_[static_cast<std::size_t>(at)] = true;
        if (reached_[static_cast<std::size_t>(at)]) frontier_.push_back(at);
      }
    reachPlace(unit);
  }

  void reach(int at) {
    if (at < 0 || reached_[static_cast<std::size_t>(at)]) return;
    reached_[static_cast<std::size_t>(at)] = true;
    frontier_.push_back(at);
  }

  void reachPlace(const Unit& unit) {
    if (unit.vertexId) reach(index_.vertexAt(*unit.vertexId));
    if (unit.edgeId)
      if (const int at = index_.edgeAt(*unit.edgeId); at >= 0)
        for (const int end : index_.edgeEnds[static_cast<std::size_t>(at)]) reach(end);
  }

  // A unit on the corner fights one of its kind on the same or a next corner,
  // or on a side ending there.
  bool nextTo(const Unit& unit, int at) const {
    const auto& near = index_.vertexNeighbours[static_cast<std::size_t>(at)];
    if (unit.vertexId) {
      const int there = index_.vertexAt(*unit.vertexId);
      return there == at || std::find(near.begin(), near.end(), there) != near.end();
    }
    const int side = unit.edgeId ? index_.edgeAt(*unit.edgeId) : -1;
    if (side < 0) return false;
    const auto& ends = index_.edgeEnds[static_cast<std::size_t>(side)];
    return ends[0] == at || ends[1] == at;
  }

  // A unit moves along the player's routes its kind moves on, through any
  // corner; standing at one end it takes a rival's route of its kind; a
  // side still open may become the player's while it has a piece left for it
  // (a road on land, a maritime route by the sea).
  bool passable(const Edge& edge, bool standing) const {
    const bool maritime = edge.isMaritime.value_or(false);
    if (!edge.owner)
      return (player_.pieces.maritime > 0 && edgeTouchesSea(state_, edge)) ||
             (!fleet() && player_.pieces.roads > 0 && !edgeAllSea(state_, edge));
    if (*edge.owner == player_.id) return maritime || !fleet();
    return standing && maritime == fleet();
  }

  // A new unit goes where no unit of its kind stands. A rival's unit on one
  // of the player's buildings or routes is taken to stay: were it counted as
  // leaving, a rival holding every spot a player could arm on would keep a
  // game nobody else can decide going for ever.
  bool heldByKind(const std::string& vertexId, const std::optional<std::string>& edgeId) const {
    return std::any_of(state_.units.begin(), state_.units.end(), [&](const Unit& unit) {
      return unit.kind == kind_ && (edgeId ? !unit.vertexId && unit.edgeId == edgeId : unit.vertexId == vertexId);
    });
  }

  // From where its units stand, and, while a force is left to build, from
  // its buildings (a fleet's by the sea) and the routes of its kind (a
  // fleet's maritime, an army's any other) that are free for one.
  void spread() {
    for (const Unit& unit : state_.units)
      if (unit.owner == player_.id && unit.kind == kind_) reachPlace(unit);
    if (player_.forces.value_or(0) > 0) {
      for (std::size_t v = 0; v < state_.vertices.size(); ++v)
        if (const Vertex& node = state_.vertices[v];
            node.owner == player_.id && isBuilding(node) && !heldByKind(node.id, std::nullopt) &&
            (!fleet() || empires::nodeTouchesSea(state_, static_cast<int>(v))))
          reach(static_cast<int>(v));
      for (std::size_t e = 0; e < state_.edges.size(); ++e)
        if (const Edge& edge = state_.edges[e]; edge.owner == player_.id &&
                                                edge.isMaritime.value_or(false) == fleet() && !heldByKind({}, edge.id))
          for (const int end : index_.edgeEnds[e]) reach(end);
    }
    while (!frontier_.empty()) {
      const int at = frontier_.back();
      frontier_.pop_back();
      const bool standing = standable_[static_cast<std::size_t>(at)];
      for (const int e : index_.edgesAtVertex[static_cast<std::size_t>(at)])
        if (passable(state_.edges[static_cast<std::size_t>(e)], standing))
          for (const int end : index_.edgeEnds[static_cast<std::size_t>(e)]) reach(end);
      if (!standing) continue;
      // A rival's unit of the kind next to it can be captured where it stands.
      for (const Unit& unit : state_.units)
        if (unit.owner != player_.id && unit.kind == kind_ && nextTo(unit, at)) capture(unit);
    }
  }

  const GameState& state_;
  const BoardIndex& index_;
  const PlayerState& player_;
  std::string_view kind_;
  std::vector<bool> reached_, standable_;
  std::vector<int> frontier_;
};

}  // namespace

bool empiresCanStillScore(const GameState& state) {
  if (!state.expansions.empires) return false;
  const auto liveRivalOf = [&](PlayerId attacker, const Vertex& v) {
    if (!isBuilding(v) || !v.owner || *v.owner == attacker) return false;
    const PlayerState* owner = state.findPlayer(*v.owner);
    return owner && !owner->retired;
  };
  // With Water & Steam a town on open water falls to a fleet alone.
  const auto assailable = [&](std::string_view kind, const Vertex& v) {
    return kind == "fleet" || !state.expansions.waterSteam || !isWaterTownSpot(state, v.id);
  };
  std::vector<std::string_view> kinds{"army"};
  if (state.expansions.empiresMaritime) kinds.push_back("fleet");
  for (const auto& attacker : state.players) {
    if (attacker.retired) continue;
    for (const std::string_view kind : kinds) {
      const ForceReach reach(state, attacker, kind);
      for (std::size_t v = 0; v < state.vertices.size(); ++v)
        if (liveRivalOf(attacker.id, state.vertices[v]) && assailable(kind, state.vertices[v]) &&
            reach.reachesCorner(static_cast<int>(v)))
          return true;
    }
  }
  return false;
}

}  // namespace brennix::engine
