// The three progress decks: eighteen cards per track, dealt from a pattern
// of six types, shuffled.
#include <array>
#include <boost/json/object.hpp>

#include "cities_guards_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace cities_guards {

// Three passes over a pattern of six, so each place in a pattern stands for three cards: the trade
// deck holds 9 warehouse, 3 gift and 6 caravan cards.
constexpr int kCardsPerDeck = 18;

struct DeckPattern {
  std::string_view track;
  std::array<std::string_view, 6> types;  // card i has the type at i mod 6
};

// The order trade, politics, science matters, because buildProgressDecks picks the patterns by
// index.
const std::array<DeckPattern, 3>& deckPatterns() {
  static const std::array<DeckPattern, 3> patterns{{
      {"trade", {"warehouse", "warehouse", "gift", "caravan", "caravan", "warehouse"}},
      {"politics", {"edict", "edict", "intrigue", "intrigue", "muster", "muster"}},
      {"science", {"invention", "invention", "survey", "survey", "scholar", "scholar"}},
  }};
  return patterns;
}

// Points at the catalogue's own entry, or is null for a type the catalogue lacks, so callers must
// test it before use.
const ProgressCardInfo* progressCardInfo(std::string_view type) {
  for (const auto& card : progressCardCatalogue())
    if (card.type == type) return &card;
  return nullptr;
}

// An unknown type is shown by its raw key, so a message still names something.
std::string progressCardName(std::string_view type) {
  const ProgressCardInfo* info = progressCardInfo(type);
  return std::string(info ? info->name : type);
}

// Ids are numbered before the shuffle, so they are unique within a deck but say nothing of a
// card's place in it. In the trade deck, i = 8 gives 8 mod 6 = 2, a gift with the id "trade-8".
boost::json::array shuffledDeck(const DeckPattern& pattern, RandomSource& random) {
  std::vector<boost::json::value> cards;
  cards.reserve(kCardsPerDeck);
  for (int i = 0; i < kCardsPerDeck; ++i) {
    const std::string_view type = pattern.types[static_cast<std::size_t>(i % 6)];
    const ProgressCardInfo* info = progressCardInfo(type);
    cards.emplace_back(boost::json::object{{"id", std::string(pattern.track) + "-" + std::to_string(i)},
                                           {"deck", pattern.track},
                                           {"type", type},
                                           {"name", info ? info->name : type},
                                           {"icon", info ? info->icon : ""},
                                           {"desc", info ? info->desc : ""}});
  }
  cards = shuffle(std::move(cards), random);
  return boost::json::array(cards.begin(), cards.end());
}

// Null for a track other than these three.
const SharedValue<boost::json::array>* progressDeckOf(const GameState& state, std::string_view track) {
  if (track == "trade") return &state.progressDeckTrade;
  if (track == "politics") return &state.progressDeckPolitics;
  if (track == "science") return &state.progressDeckScience;
  return nullptr;
}

// Reuses the const lookup so the track names are listed once. Casting const away is valid because
// the caller's state is not const.
SharedValue<boost::json::array>* progressDeckOf(GameState& state, std::string_view track) {
  return const_cast<SharedValue<boost::json::array>*>(progressDeckOf(std::as_const(state), track));
}

}  // namespace cities_guards

// The three shuffles share one random source, so their order is part of the result: swapping them
// would change the decks a given seed produces.
ProgressDecks buildProgressDecks(RandomSource& random) {
  const auto& patterns = cities_guards::deckPatterns();
  ProgressDecks decks;
  decks.trade = cities_guards::shuffledDeck(patterns[0], random);
  decks.politics = cities_guards::shuffledDeck(patterns[1], random);
  decks.science = cities_guards::shuffledDeck(patterns[2], random);
  return decks;
}

}  // namespace brennix::engine
