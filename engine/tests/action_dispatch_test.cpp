/*
 * Tests the two gates for moves given as a type name and a JSON payload: applyGameAction, which
 * carries a move out or returns the state unchanged, and canActorSendAction, which tells whether a
 * seat may send it. Tables pair action types with a payload, the phases they belong to and any
 * preparation they need, and the tests run these through the phases, past the game's end and, for
 * expansion moves, without the expansion. A move must first be seen to change the state in its own
 * phase; only then does a refusal elsewhere say something about the phase. The seat tests call the
 * resign and reclaim operations directly.
 */
#include "action_dispatch.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>
#include <set>

#include "cities_guards/cities_guards_fixtures.hpp"
#include "seat_handover.hpp"
#include "support/play_fixtures.hpp"
#include "support/scripted_random.hpp"
#include "voyagers/sea_fixtures.hpp"
#include "water_steam/steam_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

// The phases the tables below are run through. An offer whose first phase is not listed here would
// never be checked to apply, and no test would fail for it.
const std::vector<std::string> kPhases{"setup_town", "setup_road", "roll",        "build",       "discard",
                                       "choose_bandit_pirate", "bandit", "pirate", "bandit_steal",
                                       "choose_gold", "pick_resource", "gameover"};

// Ann to move, with every kind of move open to her: a town with a road of
// two edges, a full hand, a Guard and a Levy to play; Bob holds cards.
struct Ready {
  GameState state = seatedGame();
  // Corners in order from the town at path[0] to the open end of the road at path[2].
  std::vector<std::string> path;
  std::string nextEdge;
  Ready() {
    // Two edges make path[2] serve twice: as a site where a second town is accepted and as the
    // start of the next road.
    path = layRoute(state, 0, cornerOf(state, "0,0", 0), 2);
    // Takes the first neighbour of the road's end that is not the corner it came from, so
    // `nextEdge` carries the road on instead of naming a side already built.
    for (const auto& id : *state.vertexAdj->find(path[2]))
      if (id != path[1] && nextEdge.empty()) nextEdge = edgeBetween(state, path[2], id);
    setHand(state, 0, {{"wood", 5}, {"brick", 5}, {"sheep", 5}, {"grain", 5}, {"ore", 5}});
    setHand(state, 1, {{"wood", 5}});
    state.players[0].devCards = {{"guard", true, false, {}}, {"levy", true, false, {}}};
    state.banditHex = "0,0";
  }
};

// Every call gets a fresh random source, so no result depends on draws made by an earlier call.
// json::parse throws on text that is not JSON, so even the payloads meant to be refused have to be
// well formed.
GameState apply(const GameState& state, std::string_view type, const char* payload = "{}") {
  ScriptedRandom random;
  return applyGameAction(state, type, json::parse(payload), random, fixtures::stillClock());
}

// Each base action with a payload it accepts in the first of its phases.
struct Offer {
  std::string type;
  std::string payload;
  // The later phases are only exempt from the check for refusal; a change is not demanded there. A
  // Levy, for example, lists "roll" second: that phase takes a Guard but refuses this card.
  std::vector<std::string> phases;  // the first is where it is known to apply
  // Puts in place what the phase relies on, such as a discard queue or an open pick. It runs
  // before the test sets the phase.
  std::function<void(GameState&)> prepare;
};

// The payloads name corners and sides of this very scene, so they are good only for copies of its
// state.
std::vector<Offer> baseOffers(const Ready& ready) {
  const std::string far = ready.path[2], home = ready.path[0];
  const auto none = [](GameState&) {};
  return {
      {"placeTown", R"({"vertexId":")" + far + "\"}", {"build", "setup_town"}, none},
      {"placeRoad", R"({"edgeId":")" + ready.nextEdge + "\"}", {"build", "setup_road"}, none},
      {"upgradeCity", R"({"vertexId":")" + home + "\"}", {"build"}, none},
      {"rollDice", "{}", {"roll"}, none},
      {"buyDevCard", "{}", {"build"}, none},
      {"playGuard", "{}", {"roll", "build"}, none},
      {"playActionCard", R"({"cardType":"levy"})", {"build", "roll"}, none},
      {"resolveActionPick", R"({"resource":"ore"})", {"pick_resource"},
       [](GameState& s) { s.pendingPick = PendingPick{"bounty", 2, {}}; }},
      {"moveBandit", R"({"hexId":"-1,1"})", {"bandit"}, none},
      {"movePirate", "{}", {"pirate"}, none},
      {"chooseBanditTarget", R"({"targetId":1})", {"bandit_steal"},
       [](GameState& s) { s.pendingBanditTargets = std::vector<PlayerId>{1}; }},
      {"bankTrade", R"({"give":"wood","get":"ore"})", {"build"}, none},
      {"proposeTrade", R"({"give":{"wood":1},"get":{"ore":1}})", {"build"}, none},
      {"endTurn", "{}", {"build"}, none},
      {"discardCards", R"({"playerId":1,"resources":{"wood":2}})", {"discard"},
       [](GameState& s) {
         // The queue and the amounts must agree: seat 1 is waited for and owes 2, which the
         // payload pays with 2 of Bob's 5 wood. The amounts are keyed by the seat number as text.
         s.discardQueue = {1};
         s.discardAmounts = KeyedList<int>{{"1", 2}};
       }},
      {"resolveGoldChoice", R"({"playerId":0,"resource":"ore"})", {"choose_gold"},
       [](GameState& s) { s.pendingGoldChoice = PendingGoldChoice{{0}, {}}; }},
      {"chooseBandit", "{}", {"choose_bandit_pirate"}, none},
      {"choosePirate", "{}", {"choose_bandit_pirate"}, none},
  };
}

// An expansion's game where Ann may take the action now, and its payload.
struct Scene {
  GameState state;
  std::string payload;
};

struct ExpansionOffer {
  std::string type;
  std::vector<std::string> phases;  // the first is where the scene takes it
  std::function<Scene()> scene;
  // Applied to a state in which the move has just been accepted, so that the expansion is what
  // makes the difference.
  std::function<void(GameState&)> without;  // the game as it would be without the expansion
};

// Nothing is escaped, so neither the key nor the value may hold a quote or a backslash.
std::string field(std::string_view key, const std::string& value) {
  return "{\"" + std::string(key) + "\":\"" + value + "\"}";
}

// The helpers are captured by value because the scenes are stored and called after this function
// has returned; a reference to one of its locals would then dangle.
std::vector<ExpansionOffer> expansionOffers() {
  const auto noVoyagers = [](GameState& s) { s.expansions.voyagers = false; };
  // The base game holds no guard pieces, guards, cards or tracks to act on.
  const auto noCities = [](GameState& s) {
    GameState base = seatedGame();
    base.phase = s.phase;
    // Phase and resources are carried over, so neither a wrong phase nor an empty hand can be the
    // cause of the refusal.
    base.players[0].resources = s.players[0].resources;
    s = std::move(base);
  };
  // Without Water & Steam the fog is off from the start; without Lakes &
  // Markets (or Water & Steam) nobody holds fish.
  const auto noSteam = [](GameState& s) {
    s.expansions.waterSteam = false;
    // The default is worked out from the expansions, so the flag has to be cleared first.
    s.fogOfWar = defaultFogOptions(s.expansions);
  };
  const auto noLakes = [](GameState& s) {
    s.expansions.lakesMarkets = false;
    for (auto& player : s.players.editAll()) player.fish.reset();
  };
  const ResourceCounts guardHand{{"sheep", 5}, {"ore", 5}};
  // `placed` decides whether a guard already stands on the corner: placing one needs the corner
  // without it, while upgrading and activating need one to act on.
  const auto guarded = [guardHand](bool placed) {
    GameState state = citiesGame();
    setHand(state, 0, guardHand);
    if (placed) state.findVertex(cornerOf(state, "0,0", 0))->guard = guardRecord(0, 1, false);
    return Scene{state, field("vertexId", cornerOf(state, "0,0", 0))};
  };
  // Returns the whole board and not just its state, because some scenes need the corners in its
  // `path` for their payload.
  const auto steam = [](ResourceCounts hand) {
    SteamBoard board;
    setHand(board.state, 0, std::move(hand));
    return board;
  };
  const auto fishing = [](std::string payload) {
    GameOptions options;
    options.expansions.lakesMarkets = true;
    GameState state = seatedGame(3, options);
    // Enough for either of the two fish trades, so one scene serves both and only the payload
    // differs.
    state.players[0].fish = 9;
    return Scene{state, std::move(payload)};
  };
  return {
      {"placeMaritime", {"build", "setup_road"},
       [] {
         GameState state = seaGame();
         const std::string town = cornerWith(state, TileMix{2, 1});
         placeBuilding(state, town, 0);
         placeBuilding(state, state.vertices.front().id, 1);
         placeBuilding(state, state.vertices.back().id, 2);
         // Ann holds exactly the price of one maritime route, and the side is taken from her own
         // town's corner so that the route joins what she has built.
         setHand(state, 0, prices().maritimeRoute);
         return Scene{state, field("edgeId", sideAt(state, town, kCoast))};
       },
       noVoyagers},
      {"placeGuard", {"build"}, [guarded] { return guarded(false); }, noCities},
      {"upgradeGuard", {"build"}, [guarded] { return guarded(true); }, noCities},
      {"activateGuard", {"build"}, [guarded] { return guarded(true); }, noCities},
      {"playProgressCard", {"build"},
       [] {
         GameState state = citiesGame();
         // The only card in the hand, so index 0 in the payload names it.
         setProgressHand(state, 0, {"scholar"});
         return Scene{state, R"({"cardIndex":0})"};
       },
       noCities},
      {"buyImprovement", {"build"},
       [] {
         GameState state = citiesGame();
         setCommodities(state, 0, 5, 0, 0);
         return Scene{state, field("trackId", "science")};
       },
       noCities},
      {"placeBalloon", {"build"},
       [steam] {
         const SteamBoard board = steam({{"oil", 2}, {"wood", 1}, {"sheep", 2}});
         return Scene{board.state, field("vertexId", board.path[0])};
       },
       noSteam},
      {"moveBalloon", {"build"},
       [steam] {
         SteamBoard board = steam({});
         // The balloon is put on the board directly, under the id the payload names. No resources
         // are dealt for the move, unlike for placing one.
         board.state.units.push_back(unitAt("b1", 0, "balloon", board.path[0]));
         return Scene{board.state, R"({"unitId":"b1","vertexId":")" + board.path[1] + "\"}"};
       },
       noSteam},
      {"buyRailroad", {"build"}, [steam] { return Scene{steam({{"ore", 3}, {"oil", 2}}).state, "{}"}; }, noSteam},
      {"sendBanditToFog", {"bandit"}, [steam] { return Scene{steam({}).state, "{}"}; }, noSteam},
      {"sendPirateToFog", {"pirate"}, [steam] { return Scene{steam({}).state, "{}"}; }, noSteam},
      {"tradeFish", {"build"}, [fishing] { return fishing(field("benefitType", "vp")); }, noLakes},
      {"tradeFishForResource", {"build"}, [fishing] { return fishing(field("resource", "grain")); }, noLakes},
  };
}

TEST(Dispatch, EveryActionIsRefusedOutsideThePhasesItIsOfferedIn) {
  Ready ready;
  const std::vector<Offer> offers = baseOffers(ready);
  const std::string far = ready.path[2];
  // Gathers each type the test deals with, for the comparison with the full list at the end.
  std::set<std::string> covered;
  for (const auto& offer : offers) {
    covered.insert(offer.type);
    for (const auto& phase : kPhases) {
      GameState state = ready.state;
      offer.prepare(state);
      state.phase = phase;
      // Set alike for every phase, so that the phase is all that varies; with the dice already
      // thrown, "rollDice" could not show that it applies in "roll".
      state.rolled = false;
      const GameState after = apply(state, offer.type, offer.payload.c_str());
      const bool offered = std::find(offer.phases.begin(), offer.phases.end(), phase) != offer.phases.end();
      if (!offered) {
        EXPECT_EQ(after, state) << offer.type << " in " << phase;
      }
      // Guards the test against a useless payload: one that is refused everywhere would pass all
      // the checks for refusal and prove nothing.
      if (phase == offer.phases.front()) {
        EXPECT_NE(after, state) << offer.type << " in " << phase;
      }
    }
  }

  // A pending trade is answered in any phase but "gameover".
  covered.insert("respondTrade");
  for (const auto& phase : kPhases) {
    GameState state = ready.state;
    state.phase = phase;
    EXPECT_EQ(apply(state, "respondTrade", R"({"accept":false})"), state) << "no trade, " << phase;
    state.pendingTrade = PendingTrade{0, {{"wood", 1}}, {{"ore", 1}}, {1, 2}, 0, {}};
    // The payload names no seat, so the answer counts for the responder whose turn it is to be
    // asked. A refusal counts as a change too, because the trade moves on or ends.
    const GameState after = apply(state, "respondTrade", R"({"accept":false})");
    EXPECT_EQ(after == state, phase == "gameover") << phase;
  }

  // Seats and the table switch: in every phase, the game's end included.
  for (const char* type : {"resignToBot", "reclaimFromBot", "setAutoDecline"}) {
    covered.insert(type);
    for (const auto& phase : kPhases) {
      GameState state = ready.state;
      // Seat 1 is made a resigned bot so that there is a seat to reclaim. Resigning is tried on
      // seat 2, which is still played by a person, since a seat already given up would not change.
      state.players[1].isBot = true;
      state.players[1].resigned = true;
      state.phase = phase;
      const char* payload = std::string_view(type) == "resignToBot"      ? R"({"playerId":2})"
                            : std::string_view(type) == "reclaimFromBot" ? R"({"playerId":1,"name":"Bo"})"
                                                                         : R"({"value":true})";
      EXPECT_NE(apply(state, type, payload), state) << type << " in " << phase;
    }
  }

  // The expansions' actions, each with a payload its expansion's game takes.
  for (const auto& offer : expansionOffers()) {
    covered.insert(offer.type);
    const Scene scene = offer.scene();
    for (const auto& phase : kPhases) {
      GameState state = scene.state;
      state.phase = phase;
      state.rolled = false;
      const GameState after = apply(state, offer.type, scene.payload.c_str());
      // A later phase of an offer passes through both checks without being tested, as in the base
      // table.
      if (std::find(offer.phases.begin(), offer.phases.end(), phase) == offer.phases.end()) {
        EXPECT_EQ(after, state) << offer.type << " in " << phase;
      }
      if (phase == offer.phases.front()) {
        EXPECT_NE(after, state) << offer.type << " in " << phase;
        // The same in a game without the expansion.
        offer.without(state);
        // Compared with the stripped game itself, not with the scene, because taking the expansion
        // out has already changed the state.
        EXPECT_EQ(apply(state, offer.type, scene.payload.c_str()), state) << offer.type << " without its expansion";
      }
    }
  }
  // Empires' actions and their phases: EmpiresActions.EachIsTakenInTheBuildPhase...
  for (const char* type : {"placeUnit", "moveUnit", "attackStructure", "attackUnit", "clearRubble", "conquerEnemyMidway",
                           "destroyEnemyMidway"})
    covered.insert(type);
  // Compares in both directions: an action added to the dispatch without a case here fails, and so
  // does a case for a type the dispatch no longer lists.
  EXPECT_EQ(covered, std::set<std::string>(gameActionTypes().begin(), gameActionTypes().end()));
}

TEST(Dispatch, UnknownTypesAndIllTypedPayloadsChangeNothing) {
  Ready ready;
  GameState state = ready.state;
  const std::string far = ready.path[2];
  // The amounts of wood fail in different ways: text, a fraction, a negative number, and 1e300,
  // which is whole but far beyond an int, so a test for fractions alone would let it through. In
  // the last row the value is well typed and would be taken by itself; the sixteen further keys
  // are what gets the payload refused.
  struct Case {
    const char* type;
    std::string payload;
  } cases[] = {
      {"roll", "{}"},  // a bot command, not an action
      {"placeTown", R"({"vertexId":5})"},
      {"placeTown", "[\"" + far + "\"]"},
      {"placeTown", "\"" + far + "\""},
      {"bankTrade", R"({"give":["wood"],"get":"ore"})"},
      {"proposeTrade", R"({"give":{"wood":"1"},"get":{"ore":1}})"},
      {"proposeTrade", R"({"give":{"wood":0.5},"get":{"ore":1}})"},
      {"proposeTrade", R"({"give":{"wood":-1},"get":{"ore":1}})"},
      {"proposeTrade", R"({"give":{"gold":1},"get":{"ore":1}})"},
      {"proposeTrade", R"({"give":{"wood":1e300},"get":{"ore":1}})"},
      {"resignToBot", R"({"playerId":"1"})"},
      {"resignToBot", R"({"playerId":1.5})"},
      {"resignToBot", R"({"playerId":-1})"},
      {"resignToBot", R"({"playerId":99})"},
      {"setAutoDecline", R"({"value":true,"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"k":11,"l":12,"m":13,"n":14,"o":15,"p":16})"},
  };
  for (const auto& c : cases) EXPECT_EQ(apply(state, c.type, c.payload.c_str()), state) << c.type << " " << c.payload;

  state.phase = "bandit";
  EXPECT_EQ(apply(state, "moveBandit", R"({"hexId":"99,99"})"), state);  // a tile that does not exist
  EXPECT_EQ(apply(state, "moveBandit", R"({"hexId":7})"), state);
  EXPECT_NE(apply(state, "moveBandit", "{}").banditHex, state.banditHex);  // none named: the first legal tile
  state.phase = "bandit_steal";
  state.pendingBanditTargets = std::vector<PlayerId>{1};
  // A target of the wrong type, or a seat that is not among the pending targets, leaves the steal
  // open. Seat 2 exists but is not listed, so it is refused like the others.
  for (const char* bad : {R"({"targetId":"1"})", R"({"targetId":2})", R"({"targetId":0.5})"})
    EXPECT_EQ(apply(state, "chooseBanditTarget", bad), state) << bad;
  // Leaving the target out, or giving null or "skip", is a decision not to steal and closes the
  // step. Each round starts again from the same `state`, which the calls do not alter.
  for (const char* skip : {R"({"targetId":"skip"})", R"({"targetId":null})", "{}"})
    EXPECT_EQ(apply(state, "chooseBanditTarget", skip).log.back(), "Ann did not steal") << skip;
}

TEST(Dispatch, AutoDeclineTakesTheTruthOfItsValue) {
  const GameState state = seatedGame();
  // No type is refused here, unlike in the other payloads: a number counts as true unless it is 0,
  // a text such as "yes" is true, and a missing value or a null payload is false.
  for (const auto& [payload, on] : {std::pair{R"({"value":1})", true}, std::pair{R"({"value":true})", true},
                                    std::pair{R"({"value":0})", false}, std::pair{"{}", false},
                                    std::pair{"null", false}, std::pair{R"({"value":"yes"})", true}}) {
    GameState start = state;
    // Starts from the opposite setting, so every row has to flip it; otherwise an ignored action
    // would pass as a success.
    start.autoDeclineTrades = !on;
    EXPECT_EQ(apply(start, "setAutoDecline", payload).autoDeclineTrades, on) << payload;
  }
}

TEST(Dispatch, WhoMaySendWhat) {
  Ready ready;
  GameState state = ready.state;
  // The fifth value is the position in the list of responders: 1 points at seat 2, so seat 1 has
  // had its turn.
  state.pendingTrade = PendingTrade{0, {{"wood", 1}}, {{"ore", 1}}, {1, 2}, 1, {}};
  struct Case {
    const char* type;
    const char* payload;
    // Empty for a sender without a seat. Seat 9 does not exist and is turned away in the same
    // manner.
    std::optional<PlayerId> actor;
    // This concerns the sender and not whether the move would work: "bankTrade" with an empty
    // payload may be sent by the current player. Where a payload names a seat, it must be the
    // sender's own, given as a number and not as text.
    bool may;
  } cases[] = {
      {"bankTrade", "{}", 0, true},
      {"bankTrade", "{}", 1, false},
      {"bankTrade", "{}", std::nullopt, false},
      {"bankTrade", "{}", 9, false},
      {"discardCards", R"({"playerId":1})", 1, true},
      {"discardCards", R"({"playerId":2})", 1, false},
      {"resolveGoldChoice", R"({"playerId":"1"})", 1, false},
      {"resignToBot", R"({"playerId":1})", 1, true},
      {"respondTrade", "{}", 2, true},   // the responder asked now
      {"respondTrade", "{}", 1, false},  // asked before
      {"setAutoDecline", "{}", 2, true},
      {"reclaimFromBot", R"({"playerId":1})", 1, false},  // nothing to take back
      {"rollDice", "[]", 0, false},
      {"dance", "{}", 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(canActorSendAction(state, c.type, json::parse(c.payload), c.actor), c.may) << c.type << " by " << c.actor.value_or(-1);

  GameState retired = state;
  // Seat 2 was allowed this same switch in the table above, so retirement is the only thing that
  // can take it away.
  retired.players[2].retired = true;
  EXPECT_FALSE(canActorSendAction(retired, "setAutoDecline", json::parse("{}"), 2));
  GameState botSeat = state;
  // A bot that never resigned: with `resigned` unset there is no person to give the seat back to,
  // so even a reclaim of its own number is refused.
  botSeat.players[0].isBot = true;
  EXPECT_FALSE(canActorSendAction(botSeat, "bankTrade", json::parse("{}"), 0));
  EXPECT_FALSE(canActorSendAction(botSeat, "setAutoDecline", json::parse("{}"), 0));
  EXPECT_FALSE(canActorSendAction(botSeat, "reclaimFromBot", json::parse(R"({"playerId":0})"), 0));
}

// A guest whose seat a bot took when it left may take it back, and only its own.
TEST(Dispatch, ResignedSeatMayReclaimOnlyItself) {
  Ready ready;
  GameState state = ready.state;
  // Both seats are reclaimable, so when seat 1 is refused seat 2, the cause is that the seat is
  // another's and not that there is nothing to reclaim.
  for (const PlayerId seat : {1, 2}) {
    state.players[seat].isBot = true;
    state.players[seat].resigned = true;
  }
  struct Case {
    const char* type;
    const char* payload;
    bool may;
  } cases[] = {
      {"reclaimFromBot", R"({"playerId":1})", true},
      {"reclaimFromBot", R"({"playerId":2})", false},
      {"reclaimFromBot", "{}", false},
      {"setAutoDecline", R"({"value":true})", true},
      {"resignToBot", R"({"playerId":1})", false},
      {"endTurn", "{}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(canActorSendAction(state, c.type, json::parse(c.payload), 1), c.may) << c.type << " " << c.payload;
  // Above, "endTurn" could have been refused just because it was Ann's turn. With the turn at seat
  // 1 that reason is gone, and the resigned player is still refused.
  state.currentPlayer = 1;
  EXPECT_FALSE(canActorSendAction(state, "endTurn", json::parse("{}"), 1));  // the bot plays this turn
}

TEST(Seats, ResignAndReclaim) {
  GameState state = seatedGame();
  ScriptedRandom random;
  GameState resigned = resignToBotOp(state, 1, random);
  EXPECT_TRUE(resigned.players[1].isBot);
  EXPECT_TRUE(resigned.players[1].resigned.value_or(false));
  EXPECT_EQ(resigned.log.back(), "Bob resigned — a bot takes the seat");
  EXPECT_EQ(resigned.message, "Bob left; a bot continues");
  // Resigning twice changes nothing, and neither does a seat number the table does not have, so a
  // repeated request adds no second log line.
  EXPECT_EQ(resignToBotOp(resigned, 1, random), resigned);
  EXPECT_EQ(resignToBotOp(state, 7, random), state);

  EXPECT_EQ(reclaimFromBotOp(state, 1), state);  // never resigned
  // Spaces around the new name are trimmed. A name of spaces alone, tried below, leaves nothing to
  // use, and the seat keeps the name it had.
  GameState back = reclaimFromBotOp(resigned, 1, "  Robert  ");
  EXPECT_FALSE(back.players[1].isBot);
  EXPECT_EQ(back.players[1].name, "Robert");
  EXPECT_EQ(back.log.back(), "Robert is back at the table");
  EXPECT_EQ(back.message, "Robert reclaimed their seat");
  EXPECT_EQ(reclaimFromBotOp(resigned, 1, "   ").players[1].name, "Bob");
  EXPECT_EQ(seatName(std::string(40, 'x')).size(), kMaxSeatNameLength);
  // In UTF-8 this letter takes two bytes, so a cut made by bytes could split it. Here the limit is
  // reached before the letter, and it is dropped whole.
  EXPECT_EQ(seatName(std::string(40, 'x') + "é").size(), kMaxSeatNameLength);
  EXPECT_EQ(seatName("ééé"), "ééé");
  EXPECT_EQ(seatName(std::string(31, 'x') + "éé"), std::string(31, 'x') + "é");  // never half a character
}

TEST(Seats, ADiscardOwedByAResigningSeatIsMadeAtOnce) {
  GameState state = seatedGame();
  state.phase = "discard";
  setHand(state, 1, {{"wood", 10}});
  setHand(state, 2, {{"ore", 8}});
  state.discardQueue = {1, 2};
  // Half of each hand: 5 of Bob's 10 cards and 4 of the 8 in seat 2.
  state.discardAmounts = KeyedList<int>{{"1", 5}, {"2", 4}};
  ScriptedRandom random;
  // The debt is paid within the resignation itself, so the queue does not wait for someone who has
  // left. Bob keeps 10 - 5 = 5 cards, and the message turns to the next in the queue.
  GameState after = resignToBotOp(state, 1, random);
  EXPECT_EQ(cardCount(after.players[1]), 5);
  EXPECT_EQ(after.discardQueue, (std::vector<PlayerId>{2}));
  EXPECT_EQ(after.log.back(), "Bob discarded 5 cards");
  EXPECT_EQ(after.message, "Cy: discard 4 cards");
  // The last debtor leaves as well, which empties the queue, and the phase has to move on in the
  // same call because no further discard will come to trigger it.
  after = resignToBotOp(after, 2, random);
  EXPECT_TRUE(after.discardQueue.empty());
  EXPECT_EQ(after.phase, "bandit");  // the game goes on
}

TEST(Dispatch, AfterTheGameOnlySeatsAndTheSwitchRemain) {
  Ready ready;
  for (const auto& offer : baseOffers(ready)) {
    GameState state = ready.state;
    offer.prepare(state);
    state.phase = offer.phases.front();
    state.rolled = false;
    // The same payload must work just before the end, so that the refusal below can be put down to
    // the end of the game. ASSERT stops here if it does not, since the second check would then
    // mean nothing.
    ASSERT_NE(apply(state, offer.type, offer.payload.c_str()), state) << offer.type << " before the end";
    state.phase = "gameover";
    state.winner = 0;
    EXPECT_EQ(apply(state, offer.type, offer.payload.c_str()), state) << offer.type << " after the end";
  }
  GameState over = ready.state;
  over.phase = "gameover";
  over.winner = 0;
  // The offer is still open when the game ends, so the refusal is not for want of a trade to
  // answer.
  over.pendingTrade = PendingTrade{0, {{"wood", 1}}, {{"ore", 1}}, {1, 2}, 0, {}};
  EXPECT_EQ(apply(over, "respondTrade", R"({"accept":false})"), over);
  // Only the phase is checked: a bot taking the seat must not set a finished game going again.
  // That the seat does change hands is covered by the test of all phases.
  EXPECT_EQ(apply(over, "resignToBot", R"({"playerId":2})").phase, "gameover");
}

}  // namespace
