// The army plan mixed with the bot's cities and towns, in the order its
// doctrine sets.
#include <initializer_list>

#include "army_bot/army_bot_rules.hpp"
#include "bot_build.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace army_bot {
namespace {

using Choice = std::optional<BotCommand>;

// Returns a copy of the first filled choice. Pointers keep the others from being copied; each must
// point at a real Choice, and an empty one is simply passed over.
Choice firstChoice(std::initializer_list<const Choice*> order) {
  for (const Choice* choice : order)
    if (*choice) return *choice;
  return std::nullopt;
}

}  // namespace
}  // namespace army_bot

// True without a city, however many towns there are, or with at most two buildings. Three towns
// give true, a town and a city give true, two towns and a city give false.
bool hasFewBuildings(const GameState& state, PlayerId player) {
  int towns = 0, cities = 0;
  for (const auto& node : state.vertices) {
    if (node.owner != player) continue;
    if (node.type == "town") ++towns;
    else if (node.type == "city") ++cities;
  }
  return cities == 0 || towns + cities <= 2;
}

bool wantsMoreUnits(const ArmyBotPlan& plan) { return plan.unitCount < 2; }

// Every proposal is worked out before the order is applied. The plan, city and town calls share
// one random source, so swapping them can change the outcome for the same seed.
std::optional<BotCommand> chooseEmpiresAction(const GameState& state, PlayerId player, RandomSource& random) {
  using army_bot::Choice;
  using army_bot::firstChoice;
  const auto plan = armyBotPlan(state, random);
  if (!plan) return std::nullopt;
  const Choice city = bestCityUpgrade(state, player, random);
  const Choice town = chooseTownCommand(state, player, random, true);
  const Choice hostile = toBotCommand(plan->hostile);
  const Choice move = toBotCommand(plan->move);
  const Choice place = toBotCommand(plan->place);
  const int d = gameDifficulty(state);
  // Below difficulty 3 an attack goes ahead by chance: 0.5 at difficulty 1, 0.65 at 2. Without an
  // attack, or from 3 up, no random number is drawn.
  const bool attack = hostile && (d >= 3 || random.next() < 0.35 + 0.15 * d);
  const Choice none;
  const Choice& strike = attack ? hostile : none;
  const Choice chosen = [&]() -> Choice {
    switch (plan->level) {
      // A passive bot places a unit only while it has none.
      case 0: return firstChoice({&city, &town, plan->unitCount == 0 ? &place : &none});
      // An attack that goes ahead takes the place of the new unit here, and still waits behind
      // city, town and move.
      case 1: return firstChoice({&city, &town, &move, attack ? &hostile : &place});
      case 2: return firstChoice({&strike, &city, &town, &move, &place});
      case 3: return firstChoice({&strike, &city, &place, &move, &town});
      default: {
        // Short of two forces the bot puts units down before anything else.
        const bool fewBuildings = hasFewBuildings(state, player);
        if (wantsMoreUnits(*plan)) return firstChoice({&place, &city, &move, fewBuildings ? &town : &strike});
        return firstChoice({&strike, &place, &city, &move, fewBuildings ? &town : &none});
      }
    }
  }();
  // The trade is a last resort, tried when the order above found nothing and only a conquest can
  // win.
  if (chosen || !plan->conquestOnly) return chosen;
  return conquestArmyTrade(state, player);
}

}  // namespace brennix::engine
