/*
 * Checks how the three progress decks are made up, how cards leave them and which face of the
 * event die leads to which deck. The first tests read a freshly dealt game, while the drawing
 * tests let drawProgressCard and drawProgressForEventDie change the state in place. A card moves
 * from the end of a track's deck to the end of a hand. A face stands for a track, and the players
 * with a level on that track draw one card each in seat order until the deck is empty.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../support/scripted_random.hpp"
#include "cities_guards_fixtures.hpp"
#include "expansion_seam.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

TEST(ProgressDecks, EighteenCardsPerTrackFromTheirPatternShuffled) {
  struct Case {
    const char* track;
    // A pointer to the member, so that one loop can read all three decks from the same state.
    const SharedValue<boost::json::array> GameState::*deck;
    std::map<std::string, int> counts;
  } cases[] = {
      {"trade", &GameState::progressDeckTrade, {{"warehouse", 9}, {"gift", 3}, {"caravan", 6}}},
      {"politics", &GameState::progressDeckPolitics, {{"edict", 6}, {"intrigue", 6}, {"muster", 6}}},
      {"science", &GameState::progressDeckScience, {{"invention", 6}, {"survey", 6}, {"scholar", 6}}},
  };
  const GameState state = citiesGame();
  for (const auto& c : cases) {
    const boost::json::array& deck = *(state.*c.deck);
    ASSERT_EQ(deck.size(), 18u) << c.track;
    std::map<std::string, int> counts;
    std::set<std::string> ids;
    bool inDealtOrder = true;
    for (std::size_t i = 0; i < deck.size(); ++i) {
      const auto& card = deck[i].as_object();
      EXPECT_EQ(card.at("deck"), c.track);
      // The card keeps the type its number was dealt in the pattern with.
      const std::string id(card.at("id").as_string());
      // The number after the hyphen: trade-2 gives 2.
      const int dealt = std::stoi(id.substr(id.find('-') + 1));
      // Building the card again from its own type and number checks its remaining fields, such as
      // name, icon and desc, against the catalogue.
      EXPECT_EQ(card, progressCard(std::string(card.at("type").as_string()), dealt).as_object()) << id;
      // Stays true only while card i carries number i, so one card out of place is enough to show
      // a shuffle. The counts and the 18 different ids show that the shuffle neither lost nor
      // doubled a card.
      inDealtOrder = inDealtOrder && dealt == static_cast<int>(i);
      ++counts[std::string(card.at("type").as_string())];
      ids.insert(id);
    }
    EXPECT_EQ(counts, c.counts) << c.track;
    EXPECT_EQ(ids.size(), 18u) << c.track;
    EXPECT_FALSE(inDealtOrder) << c.track;
  }
  // The pattern decides each number's type: trade-2 is the first Gift.
  for (const auto& card : *state.progressDeckTrade)
    if (card.at("id") == "trade-2") EXPECT_EQ(card.at("type"), "gift");
  EXPECT_TRUE(playingGame().progressDeckScience->empty());  // without the expansion
}

TEST(ProgressDecks, PlayersStartWithNothingOfTheExpansion) {
  const GameState state = citiesGame();
  for (const auto& player : state.players) {
    EXPECT_EQ(player.commodities, (KeyedList<int>{{"paper", 0}, {"cloth", 0}, {"coin", 0}}));
    EXPECT_EQ(player.improvements, (KeyedList<int>{{"trade", 0}, {"politics", 0}, {"science", 0}}));
    EXPECT_EQ(player.progressCards, boost::json::array{});
    EXPECT_EQ(player.progressVP, 0);
    EXPECT_EQ(player.guardsOnBoard, 0);
    EXPECT_EQ(player.pieces.guards, 6);
  }
  // Unset, which is not the same as three tracks at 0: without the expansion the player has no
  // tracks at all.
  EXPECT_FALSE(playingGame().players[0].improvements);
}

TEST(EventDie, SixEqualFacesThreeOfThemRaiders) {
  // Cut into six equal parts, the range from 0 to 1 puts 0.0, 0.2 and 0.4 in the first three. The
  // raiders' half begins exactly at 0.5, and 0.7 and 0.99 fall in the fifth and sixth parts.
  const std::pair<double, const char*> cases[] = {
      {0.0, "coin"}, {0.2, "cloth"}, {0.4, "paper"}, {0.5, "barbarian"}, {0.7, "barbarian"}, {0.99, "barbarian"}};
  for (const auto& [draw, face] : cases) {
    ScriptedRandom random({draw});
    EXPECT_EQ(rollEventDie(random), face) << draw;
  }
}

TEST(Drawing, TheDecksLastCardGoesToTheEndOfTheHand) {
  GameState state = citiesGame();
  setProgressHand(state, 1, {"edict"});
  // Read before the draw, which takes this card off the deck.
  const boost::json::value last = state.progressDeckScience->back();
  drawProgressCard(state, "science", 1);
  EXPECT_EQ(state.players[1].progressCards->back(), last);
  EXPECT_EQ(state.players[1].progressCards->size(), 2u);
  EXPECT_EQ(state.progressDeckScience->size(), 17u);

  const GameState before = state;
  drawProgressCard(state, "music", 1);  // no such track
  drawProgressCard(state, "science", 7);  // no such player
  state.progressDeckTrade = boost::json::array{};
  drawProgressCard(state, "trade", 1);  // an empty deck gives nothing
  // The test itself emptied this deck, so it is put back before the comparison; any difference
  // left would come from the three draws.
  state.progressDeckTrade = before.progressDeckTrade;
  EXPECT_EQ(state, before);
}

TEST(Drawing, AFaceDealsItsTrackToEveryImprovedPlayerInSeatOrderWhileTheDeckLasts) {
  struct Case {
    const char* name;
    const char* face;
    // A level above 1 gives no extra card: levels 1, 0, 2 lead to hands of 1, 0, 1.
    std::vector<int> science;  // levels of Ann, Bob, Cy
    int deck;                  // science cards left
    std::vector<std::size_t> hands;
  } cases[] = {
      {"paper deals science", "paper", {1, 0, 2}, 18, {1, 0, 1}},
      {"the deck runs out in seat order", "paper", {1, 1, 1}, 2, {1, 1, 0}},
      {"an empty deck deals nothing", "paper", {1, 1, 1}, 0, {0, 0, 0}},
      {"coin deals trade, not science", "coin", {1, 1, 1}, 18, {0, 0, 0}},
      {"the raiders' face deals nothing", "barbarian", {5, 5, 5}, 18, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    GameState state = citiesGame();
    state.players[2].retired = true;  // retired players draw too
    // Only science is raised, so the coin face, which goes by trade, finds everybody at 0 and
    // deals no card.
    for (PlayerId p = 0; p < 3; ++p) state.players[p].improvements->set("science", c.science[p]);
    boost::json::array deck = *state.progressDeckScience;
    // Cuts the copy down to the number of cards the case wants. With 2 left and three players
    // entitled, Ann and Bob draw and Cy goes without.
    deck.resize(static_cast<std::size_t>(c.deck));
    state.progressDeckScience = deck;
    drawProgressForEventDie(state, c.face);
    for (PlayerId p = 0; p < 3; ++p) {
      EXPECT_EQ(state.players[p].progressCards->size(), c.hands[p]) << c.name << ", player " << p;
      for (const auto& card : *state.players[p].progressCards) EXPECT_EQ(card.at("deck"), "science") << c.name;
    }
  }
}

}  // namespace
