#pragma once
// What the Water & Steam rules answer beyond the seam's own calls (expansion_seam.hpp),
// for the board, the bots and the module.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

// What one viewer sees of one state, worked out once, so that each of the
// many fog questions of a redraw costs a lookup. Everything is visible with
// the fog off and during set-up. Otherwise the viewer sees the tiles of its
// towns and cities, of both ends of its routes, of its armies' and fleets'
// corners or sides, and every tile within two steps of a tile of one of its
// balloons' corners.
class Sight {
 public:
  Sight(const GameState& state, PlayerId viewer);
  bool seesEverything() const { return everything_; }
  // An unknown tile follows the set: visible only when everything is.
  bool seesHex(std::string_view hexId) const;
  // An unknown corner is visible only when everything is.
  bool seesVertex(std::string_view vertexId) const;
  // An unknown side is never visible.
  bool seesEdge(std::string_view edgeId) const;
  // The same by position in `hexes`, `vertices` and `edges` (-1 for an id
  // the board does not hold).
  bool seesHexAt(int hex) const { return everything_ || (hex >= 0 && seen_[static_cast<std::size_t>(hex)]); }
  bool seesVertexAt(int vertex) const;
  bool seesEdgeAt(int edge) const;
  // The ids of the visible tiles in board order, or none when all are.
  std::optional<IdList> hexIds(const GameState& state) const;

 private:
  std::shared_ptr<const BoardIndex> index_;
  bool everything_ = true;
  std::vector<bool> seen_;  // by position in `hexes`
};

// The viewer's visible tiles, or none when everything is visible.
std::optional<IdList> visibleHexes(const GameState& state, PlayerId viewer);

// The current player may buy a balloon, or a railroad, now.
bool canBuyBalloon(const GameState& state);
bool canBuyRailroad(const GameState& state);

}  // namespace brennix::engine
