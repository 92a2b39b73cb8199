#pragma once
// Games with Cities & Guards for the tests of its rules: Ann to move in the
// build phase, hands of progress cards and guards set by hand.
#include <boost/json.hpp>
#include <initializer_list>
#include <string>

#include "../support/play_fixtures.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine::fixtures {

// seatedGame with Cities & Guards on and its decks dealt: Ann's town at the
// first corner of the centre tile, Bob and Cy on the rim.
inline GameState citiesGame() {
  GameOptions options;
  options.expansions.citiesGuards = true;
  return seatedGame(3, options);
}

// A card as the decks hold it.
inline boost::json::value progressCard(std::string_view type, int i = 0) {
  for (const auto& info : progressCardCatalogue())
    if (info.type == type)
      return boost::json::object{{"id", std::string(info.deck) + "-" + std::to_string(i)},
                                 {"deck", info.deck},
                                 {"type", type},
                                 {"name", info.name},
                                 {"icon", info.icon},
                                 {"desc", info.desc}};
  return boost::json::object{{"type", type}};
}

inline void setProgressHand(GameState& state, PlayerId player, std::initializer_list<std::string_view> types) {
  boost::json::array hand;
  int i = 0;
  for (const auto type : types) hand.push_back(progressCard(type, i++));
  state.players[player].progressCards = std::move(hand);
}

// The types in a hand or deck, in order.
inline std::vector<std::string> cardTypes(const boost::json::array& cards) {
  std::vector<std::string> types;
  for (const auto& card : cards) types.emplace_back(card.at("type").as_string());
  return types;
}

inline boost::json::value guardRecord(PlayerId owner, int level, bool active) {
  return boost::json::object{{"owner", owner}, {"level", level}, {"active", active}};
}

inline void setCommodities(GameState& state, PlayerId player, int paper, int cloth, int coin) {
  state.players[player].commodities = KeyedList<int>{{"paper", paper}, {"cloth", cloth}, {"coin", coin}};
}

}  // namespace brennix::engine::fixtures
