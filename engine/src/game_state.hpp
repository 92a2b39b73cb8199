#pragma once
// The game document: every record of a running game as typed values. A state
// is a value: an operation never changes a state its caller still holds. The
// board's records and the long lists are copy-on-write (shared_list.hpp), so
// a copy shares them and a change copies only the records it touches; the
// board's shape is read through the shared BoardIndex, by position.
//
// Optional members come in two kinds. A nullable member (always written,
// null when empty) is a std::optional marked "or null". A member that is
// absent until it means something is a std::optional marked "absent when
// empty". `extra` holds the members a record arrived with that this engine
// does not know, so that they survive a round trip.
#include <array>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "extra_members.hpp"
#include "keyed_list.hpp"
#include "shared_list.hpp"

namespace brennix::engine {

using PlayerId = int;
using IdList = std::vector<std::string>;

namespace phase {
inline constexpr std::string_view kSetupTown = "setup_town";
inline constexpr std::string_view kSetupRoad = "setup_road";
inline constexpr std::string_view kRoll = "roll";
inline constexpr std::string_view kBuild = "build";
inline constexpr std::string_view kDiscard = "discard";
inline constexpr std::string_view kChooseBanditPirate = "choose_bandit_pirate";
inline constexpr std::string_view kBandit = "bandit";
inline constexpr std::string_view kPirate = "pirate";
inline constexpr std::string_view kBanditSteal = "bandit_steal";
inline constexpr std::string_view kChooseGold = "choose_gold";
inline constexpr std::string_view kPickResource = "pick_resource";
inline constexpr std::string_view kGameOver = "gameover";
}  // namespace phase

// How a finished game ended, so that no one has to search the log for it.
namespace end_reason {
inline constexpr std::string_view kPoints = "points";
inline constexpr std::string_view kConquest = "conquest";
inline constexpr std::string_view kNoPlayers = "no_players";
// Nobody could gain a point any more; the leader won.
inline constexpr std::string_view kStalemate = "stalemate";
}  // namespace end_reason

struct Harbor {
  int ratio = 3;
  std::optional<std::string> resource;  // or null: the generic 3:1 harbour
  ExtraMembers extra;
  bool operator==(const Harbor&) const = default;
};

struct Hex {
  std::string id;  // "q,r"
  int q = 0;
  int r = 0;
  double x = 0;  // pixel centre
  double y = 0;
  std::optional<std::string> resource;  // terrain, or null (editor template only)
  std::optional<int> number;            // or null
  std::optional<std::string> overlay;   // absent when empty: "oil" or "fish"
  ExtraMembers extra;
  bool operator==(const Hex&) const = default;
};

struct Vertex {
  std::string id;  // rounded corner position "x,y"
  double x = 0;    // running mean of the corner positions
  double y = 0;
  IdList hexes;
  std::optional<PlayerId> owner;     // or null
  std::optional<std::string> type;   // or null: "town", "city", "rubble"
  std::optional<Harbor> port;        // absent when empty
  std::optional<boost::json::value> guard;  // absent when empty
  ExtraMembers extra;
  bool operator==(const Vertex&) const = default;
};

struct Edge {
  std::string id;  // "v|w", the two vertex ids sorted as text
  std::string v1;  // corner order of the hex that made the edge
  std::string v2;
  std::optional<PlayerId> owner;    // or null
  std::optional<bool> isMaritime;   // absent when empty
  std::optional<bool> isRail;       // absent when empty
  ExtraMembers extra;
  bool operator==(const Edge&) const = default;
};

struct Pieces {
  int roads = 0;
  int towns = 0;
  int cities = 0;
  int maritime = 0;
  int guards = 0;
  ExtraMembers extra;
  bool operator==(const Pieces&) const = default;
};

struct ActionCard {
  std::string type;
  bool canPlay = false;
  bool isNew = true;
  ExtraMembers extra;
  bool operator==(const ActionCard&) const = default;
};

struct PlayerState {
  PlayerId id = 0;
  std::string name;
  std::string color;
  bool isBot = false;
  bool retired = false;
  boost::json::value brennixUserId;  // carried along, never read
  boost::json::value lanSeatId;      // carried along, never read
  std::optional<int> botAggression;  // or null
  ResourceCounts resources;
  std::vector<ActionCard> devCards;
  int guardsUsed = 0;
  Pieces pieces;
  bool devPlayedThisTurn = false;
  // Absent unless the expansion that owns them is on.
  std::optional<KeyedList<int>> commodities;
  std::optional<KeyedList<int>> improvements;
  std::optional<boost::json::array> progressCards;
  std::optional<int> progressVP;
  std::optional<int> guardsOnBoard;
  std::optional<int> fish;
  std::optional<int> fishVP;  // absent until the first point is bought
  std::optional<int> forces;
  std::optional<int> armiesBuilt;
  std::optional<int> fleetsBuilt;
  std::optional<bool> resigned;  // absent until the seat is handed to a bot
  // While the quiet count runs (stalemate.hpp): the most the player has held
  // in towns and cities (a town one, a city two) since it began, and the
  // fewest since it last held that most.
  std::optional<int> quietMost;
  std::optional<int> quietFewest;
  ExtraMembers extra;
  bool operator==(const PlayerState&) const = default;
};

struct Unit {
  std::string id;
  PlayerId owner = 0;
  std::string kind;  // "army", "fleet", "balloon"
  std::optional<std::string> vertexId;  // or null
  std::optional<std::string> edgeId;    // or null
  bool movedThisTurn = false;
  ExtraMembers extra;
  bool operator==(const Unit&) const = default;
};

struct PendingTrade {
  PlayerId proposer = 0;
  ResourceCounts give;
  ResourceCounts get;
  std::vector<PlayerId> responders;
  int currentResponder = 0;
  ExtraMembers extra;
  bool operator==(const PendingTrade&) const = default;
};

struct PendingGoldChoice {
  std::vector<PlayerId> queue;
  ExtraMembers extra;
  bool operator==(const PendingGoldChoice&) const = default;
};

struct PendingPick {
  std::string kind;
  int remaining = 0;
  ExtraMembers extra;
  bool operator==(const PendingPick&) const = default;
};

struct BoardBounds {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
  ExtraMembers extra;
  bool operator==(const BoardBounds&) const = default;
};

struct ExpansionFlags {
  bool voyagers = false;
  bool citiesGuards = false;
  bool lakesMarkets = false;
  bool empires = false;
  bool empiresMaritime = false;
  bool empiresRubbleClear = false;
  bool empiresShoreChoice = false;
  bool waterSteam = false;
  ExtraMembers extra;
  bool operator==(const ExpansionFlags&) const = default;
};

// Every expansion switch by its name in documents and options, in document
// order: the one list that the reader, the writer and the catalogue go by.
struct ExpansionFlagName {
  std::string_view name;
  bool ExpansionFlags::*flag;
};
inline constexpr ExpansionFlagName kExpansionFlagNames[] = {
    {"voyagers", &ExpansionFlags::voyagers},
    {"citiesGuards", &ExpansionFlags::citiesGuards},
    {"lakesMarkets", &ExpansionFlags::lakesMarkets},
    {"empires", &ExpansionFlags::empires},
    {"empiresMaritime", &ExpansionFlags::empiresMaritime},
    {"empiresRubbleClear", &ExpansionFlags::empiresRubbleClear},
    {"empiresShoreChoice", &ExpansionFlags::empiresShoreChoice},
    {"waterSteam", &ExpansionFlags::waterSteam},
};

struct FogOptions {
  bool enabled = false;
  bool fogTiles = false;
  bool fogEnemy = false;
  bool fogPorts = false;
  ExtraMembers extra;
  bool operator==(const FogOptions&) const = default;
};

// The board's shape by position: built once from a state's lists and shared,
// unchanged, by every state derived from it (the lists' lengths, ids, corner
// tiles and adjacency never change in play). Hot paths read neighbours here
// by position instead of looking ids up as text. An id a list names that the
// board does not hold is left out (or -1 at an edge's end).
// Finds by any text without building a std::string first.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using PositionById = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;

struct BoardIndex {
  PositionById hexById;
  PositionById vertexById;
  PositionById edgeById;
  std::vector<std::array<int, 2>> edgeEnds;         // vertex positions of v1, v2 (-1 if unknown)
  std::vector<std::vector<int>> edgesAtVertex;      // edge positions, in edge order
  std::vector<std::vector<int>> hexesAtVertex;      // hex positions, in the vertex's `hexes` order
  std::vector<std::vector<int>> vertexNeighbours;   // vertex positions, in `vertexAdj` order
  std::vector<std::vector<int>> hexCorners;         // vertex positions of `hexVertexIds`, sorted, once each
  std::vector<std::vector<int>> edgeHexes;          // tiles both ends touch, in v1's order; -1 if not on the board
  std::size_t hexCount = 0, vertexCount = 0, edgeCount = 0;

  int hexAt(std::string_view id) const;     // -1 when the board has no such tile
  int vertexAt(std::string_view id) const;  // -1 when the board has no such corner
  int edgeAt(std::string_view id) const;    // -1 when the board has no such side
};

struct GameState {
  SharedList<Hex> hexes;
  SharedList<Vertex> vertices;
  SharedList<Edge> edges;
  SharedValue<KeyedList<IdList>> vertexAdj;     // never changed after creation
  SharedValue<KeyedList<IdList>> hexVertexIds;  // never changed after creation
  std::optional<std::string> desertId;  // or null
  int radius = 2;
  SharedList<PlayerState> players;
  std::vector<PlayerId> turnOrder;
  PlayerId currentPlayer = 0;
  std::string phase{phase::kSetupTown};
  std::vector<PlayerId> setupOrder;
  int setupIndex = 0;
  std::optional<std::string> setupLastTown;  // or null
  std::array<int, 2> dice{1, 1};
  bool rolled = false;
  std::optional<std::string> banditHex;  // or null
  std::string message;
  SharedList<std::string> log;
  std::optional<PlayerId> longestRoadOwner;   // or null
  std::optional<PlayerId> largestForceOwner;  // or null
  std::optional<PlayerId> winner;             // or null
  SharedList<std::string> devDeck;
  int freeRoutes = 0;
  int freeRoads = 0;
  bool tradeAttempted = false;
  std::optional<PendingTrade> pendingTrade;  // or null
  int vpTarget = 10;
  std::string sevenMode = "normal";
  int startingTowns = 2;
  bool autoDeclineTrades = false;
  std::vector<PlayerId> discardQueue;
  std::optional<KeyedList<int>> discardAmounts;  // or null; {} is not null
  std::optional<std::vector<PlayerId>> pendingBanditTargets;  // or null
  SharedValue<BoardBounds> boardBounds;  // set when the board is made
  ExpansionFlags expansions;
  std::string expansion = "base";
  std::optional<PendingGoldChoice> pendingGoldChoice;  // or null
  int barbarianPosition = 0;
  std::optional<PlayerId> metroTrade;     // or null
  std::optional<PlayerId> metroPolitics;  // or null
  std::optional<PlayerId> metroScience;   // or null
  SharedValue<boost::json::array> progressDeckTrade;
  SharedValue<boost::json::array> progressDeckPolitics;
  SharedValue<boost::json::array> progressDeckScience;
  std::optional<std::string> eventDie;  // or null
  SharedValue<IdList> fishHexes;  // set when the game is made
  bool unlimitedBank = false;
  bool deathmatch = false;
  SharedValue<FogOptions> fogOfWar;  // set when the game is made
  bool freeRoadsAreRail = false;
  ResourceCounts bank;
  std::optional<std::string> pirateHex;         // or null
  std::optional<PlayerId> harbormasterOwner;    // or null
  std::optional<PendingPick> pendingPick;       // or null
  std::string afterBanditPhase{phase::kBuild};
  std::vector<Unit> units;
  bool hostileUsed = false;
  int hostileActionsUsed = 0;
  int hostileActionsBudget = 0;
  int botArmyAggression = 0;
  std::optional<int> botDifficulty = 3;  // or null: the default level
  SharedValue<boost::json::value> lastBattle;  // null when there is none
  SharedValue<IdList> rubble;
  KeyedList<double> banditPressure;
  SharedValue<IdList> lastBanditHexes;
  SharedValue<IdList> lastPirateHexes;
  std::optional<int> resourceCardLimit;  // or null: no limit
  std::optional<int> devCardLimit;       // or null: no limit
  std::optional<std::string> endReason;  // or null until the game is over
  // A game held open only by a conquest that nobody makes (stalemate.hpp):
  // the turns ended since the war last moved toward its end (the players'
  // quietMost and quietFewest); absent in any other game.
  std::optional<int> quietTurns;
  // Written by the application, carried along unread; absent when empty.
  std::optional<boost::json::value> brennixMatchId;
  std::optional<boost::json::value> brennixUserId;
  std::optional<boost::json::value> brennixSaveName;
  ExtraMembers extra;

  // Lookups by id; built on first use and shared by copies.
  const BoardIndex& boardIndex() const {
    // The lists never change length after creation; a different length
    // means this state was assembled by hand, so the index is built afresh.
    const BoardIndex* cached = index_.index.get();
    if (cached && cached->hexCount == hexes.size() && cached->vertexCount == vertices.size() &&
        cached->edgeCount == edges.size())
      return *cached;
    return rebuildIndex();
  }
  // The index itself, for a cache that must know the board it was filled on.
  std::shared_ptr<const BoardIndex> boardIndexHandle() const {
    boardIndex();
    return index_.index;
  }
  // Drops the index after the board's shape was edited by hand (a corner's
  // tiles, the adjacency tables); play never does that.
  void reshapedBoard() { index_.index.reset(); }
  const Hex* findHex(std::string_view id) const;
  const Vertex* findVertex(std::string_view id) const;
  Vertex* findVertex(std::string_view id);
  const Edge* findEdge(std::string_view id) const;
  Edge* findEdge(std::string_view id);
  // Read only: a player is changed through `players[id]`, which makes the
  // record this state's own.
  const PlayerState* findPlayer(PlayerId id) const;
  bool isOver() const { return phase == phase::kGameOver; }

  bool operator==(const GameState&) const = default;

 private:
  const BoardIndex& rebuildIndex() const;
  // Not part of a state's value: any two caches compare equal.
  struct IndexCache {
    mutable std::shared_ptr<const BoardIndex> index;
    bool operator==(const IndexCache&) const { return true; }
  };
  IndexCache index_;
};

}  // namespace brennix::engine
