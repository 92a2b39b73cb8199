// The catalogue as JSON, so that the frontend draws its lists and prices
// from the same tables the rules use.
#include <boost/json.hpp>

#include "game_options.hpp"
#include "game_state_json.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

// Copies the characters into a JSON string that owns them, so the finished value does not point
// back into the tables.
boost::json::string text(std::string_view value) { return boost::json::string(value); }

}  // namespace

// Gathers the tables into local arrays and objects first, then hands them to the one object
// returned at the end. Nothing is kept between calls, so each call builds the whole value anew.
boost::json::value catalogueJson() {
  namespace json = boost::json;
  json::array expansions;
  for (const auto& info : expansionCatalogue()) {
    json::object entry{{"id", text(info.id)},         {"name", text(info.name)},
                       {"desc", text(info.desc)},     {"needsSea", info.needsSea},
                       {"needsGold", info.needsGold}, {"rules", text(info.rules)}};
    // The key is left out, not written as null, for an expansion with no default target, so a
    // reader must test whether it is there.
    if (info.defaultVp) entry["defaultVp"] = *info.defaultVp;
    expansions.push_back(std::move(entry));
  }
  // Keyed by card type, so the entry itself does not carry the type, and a second card of the same
  // type would replace the first.
  json::object actionCards;
  for (const auto& card : actionCardCatalogue())
    actionCards[card.type] = {{"name", text(card.name)},
                              {"icon", text(card.icon)},
                              {"playable", card.playable},
                              {"desc", text(card.desc)}};
  json::object progressCards;
  for (const auto& card : progressCardCatalogue())
    progressCards[card.type] = {{"name", text(card.name)},
                                {"icon", text(card.icon)},
                                {"deck", text(card.deck)},
                                {"desc", text(card.desc)}};
  // JSON keys are text, so a token of 8 becomes the key "8" with 6 - (8 - 7) = 5 as its value.
  json::object pips;
  for (int n : numberTokenValues()) pips[std::to_string(n)] = pipCount(n);
  const Prices& p = prices();
  json::array levels;
  for (const auto& level : difficultyLevels())
    levels.push_back({{"value", level.value}, {"name", text(level.name)}, {"hint", text(level.hint)}});
  json::array benefits;
  for (const auto& benefit : fishBenefits())
    benefits.push_back(
        {{"cost", benefit.cost}, {"type", text(benefit.type)}, {"label", text(benefit.label)}, {"icon", text(benefit.icon)}});

  // The moves empty the locals above, so nothing may read them after this. Only four prices sit
  // under buildCosts; the others each have a key of their own. The commodity, track and die lists
  // are spelled out here, and their names have to agree: wood gives paper, which is the commodity
  // of the science track. Repeated die faces carry the odds, so a uniform pick from eventDieFaces
  // gives barbarian three times in six.
  return json::object{
      {"expansionCatalogue", std::move(expansions)},
      {"defaultExpansionFlags", writeJson(defaultExpansionFlags())},
      {"defaultStartingTowns", GameOptions{}.startingTowns},
      {"actionCardCatalogue", std::move(actionCards)},
      {"progressCardCatalogue", std::move(progressCards)},
      {"baseResources", writeJson(baseResources())},
      {"seaTerrain", text(terrain::kSea)},
      {"goldTerrain", text(terrain::kGold)},
      {"terrainColors", writeJson(terrainColors())},
      {"playerPalette", writeJson(playerPalette())},
      {"pipCounts", std::move(pips)},
      {"numberTokenBag", writeJson(numberTokenBag())},
      {"buildCosts", {{"town", writeJson(p.town)},
                      {"city", writeJson(p.city)},
                      {"road", writeJson(p.road)},
                      {"devcard", writeJson(p.devcard)}}},
      {"maritimeRouteCost", writeJson(p.maritimeRoute)},
      {"balloonCost", writeJson(p.balloon)},
      {"railroadCost", writeJson(p.railroad)},
      {"guardPlaceCost", writeJson(p.guardPlace)},
      {"guardUpgradeCost", writeJson(p.guardUpgrade)},
      {"guardActivateCost", writeJson(p.guardActivate)},
      {"armyCost", writeJson(p.army)},
      {"fleetCost", writeJson(p.fleet)},
      {"commodityList", json::array{"paper", "cloth", "coin"}},
      {"commodityByResource", {{"wood", "paper"}, {"sheep", "cloth"}, {"ore", "coin"}}},
      {"commodityIcons", {{"paper", "📜"}, {"cloth", "🧵"}, {"coin", "🪙"}}},
      {"improvementTracks",
       json::array{
           {{"id", "trade"}, {"name", "Trade"}, {"color", "#f59e0b"}, {"commodity", "coin"}, {"icon", "⚖️"}},
           {{"id", "politics"}, {"name", "Politics"}, {"color", "#3b82f6"}, {"commodity", "cloth"}, {"icon", "🏛️"}},
           {{"id", "science"}, {"name", "Science"}, {"color", "#22c55e"}, {"commodity", "paper"}, {"icon", "🔬"}}}},
      {"eventDieFaces", json::array{"coin", "cloth", "paper", "barbarian", "barbarian", "barbarian"}},
      {"fishBenefits", std::move(benefits)},
      {"combatDieFaces", json::array{"sword", "sword", "shield", "shield", "skull", "skull"}},
      {"difficultyLevels", std::move(levels)},
  };
}

}  // namespace brennix::engine
