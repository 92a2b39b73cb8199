import type { ReactNode } from 'react';
import { BUILD_COST_LINE } from '../setup/BuildCosts';

// The prose of each rules tab. It explains the rules to players; where it
// simplifies, the engine's rules decide.

export function RulesSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section>
      <h3 className="text-[13px] font-semibold text-slate-100">{title}</h3>
      <div className="text-slate-400">{children}</div>
    </section>
  );
}

const BASE = (
  <>
    <RulesSection title="Goal">
      Be the first to reach the points target: 10 by default, 13 with Empires. A town is worth 1 point, a city 2, Longest Route 2, Largest
      Force 2, and each Victory Point card 1. Modules combine freely in set-up.
    </RulesSection>
    <RulesSection title="Setup">
      Each player places two towns and two roads: one of each in turn order, then one of each in reverse order. The second town pays its
      neighbouring resources once.
    </RulesSection>
    <RulesSection title="Your turn">
      Roll the dice: every hex showing the number pays each town at its corners 1 resource and each city 2. Then build and trade as you
      like, and end your turn.
    </RulesSection>
    <RulesSection title="Build costs">{BUILD_COST_LINE}</RulesSection>
    <RulesSection title="Town placement">A town goes on an empty corner with no town next to it, joined to one of your roads.</RulesSection>
    <RulesSection title="Trading">
      Trade with the bank at 4:1, at 3:1 with a generic harbour, or at 2:1 with a harbour of the matching resource. You may also offer trades
      to the other players.
    </RulesSection>
    <RulesSection title="Rolling a 7 (Bandit)">
      Everyone holding more than 7 cards discards half of them, rounded down. Then the bandit moves to a new hex and steals a random card from
      a player with a building there.
    </RulesSection>
    <RulesSection title="Action cards">
      <b>⚔️ Guard</b>: move the bandit and steal; 3 or more played count towards Largest Force; no card can be played on the turn it was
      bought. <b>📢 Levy</b>: name a resource and take all of it from every other player. <b>🎁 Bounty</b>: take any 2 resources from the
      bank. <b>🛤️ Trailblaze</b>: build 2 free roads, or maritime routes with Voyagers. <b>🏆 Victory Point</b>: 1 point, kept hidden until
      you win.
    </RulesSection>
    <RulesSection title="Longest Route & Largest Force">
      A continuous road of 5 or more segments, and 3 or more guards played, are worth 2 points each to the player who leads.
    </RulesSection>
  </>
);

const VOYAGERS = (
  <>
    <RulesSection title="Voyagers Overview">The base game with sea hexes, maritime routes and gold fields added.</RulesSection>
    <RulesSection title="Sea Hexes">Sea produces nothing. It surrounds the island and carries maritime routes on its edges.</RulesSection>
    <RulesSection title="Ships">
      A maritime route costs 🌲🐑 and goes on an edge that touches sea. It links towns like a road and counts towards Longest Route.
    </RulesSection>
    <RulesSection title="Gold Fields">A gold hex pays one resource of its owner's choice.</RulesSection>
    <RulesSection title="Pirate">
      On a 7 the pirate may move instead of the bandit. It blocks the maritime routes on its hex and steals from their owners.
    </RulesSection>
    <RulesSection title="Longest Route">
      Roads and maritime routes joined at towns count together; 5 or more segments are worth 2 points.
    </RulesSection>
  </>
);

const CITIES_GUARDS = (
  <>
    <RulesSection title="Cities & Guards Overview">Adds commodities, city improvements, guards, raiders and progress cards.</RulesSection>
    <RulesSection title="Commodities">
      Cities on wood, sheep and ore yield paper, cloth and coin instead (📜, 🧵, 🪙). Cities on brick and grain still yield 2 resources, and
      towns yield resources as usual.
    </RulesSection>
    <RulesSection title="City Improvements">
      Three tracks: Trade (coin), Politics (cloth) and Science (paper). Level n costs n commodities. The first player to reach level 5 of a
      track gains a Metropolis worth 2 points.
    </RulesSection>
    <RulesSection title="Guards">
      A guard costs 🐑⛰️ and stands on a town or city; activating it costs 🐑⛰️ again. Guards fight raiders and chase the bandit, in three
      strengths: basic, strong and mighty.
    </RulesSection>
    <RulesSection title="Raiders">
      Every 7 moves the raider fleet on, and at 7 it attacks. Enough guard strength repels it; otherwise the player with the fewest active
      guards loses a city.
    </RulesSection>
    <RulesSection title="Event Die">A third die each turn gives commodities or advances the raiders.</RulesSection>
    <RulesSection title="Progress Cards">
      When the event die shows a commodity, every player with a level on that track draws a progress card of the track. They are played in the
      build phase: Warehouse, Gift, Caravan, Edict, Intrigue, Muster, Invention, Survey, Scholar.
    </RulesSection>
  </>
);

const LAKES_MARKETS = (
  <>
    <RulesSection title="Lakes & Markets Overview">
      A friendlier variant with fish lakes, fish trades, the Harbor Crown and a gentler bandit.
    </RulesSection>
    <RulesSection title="Fishermen">Lake hexes (🐟) pay fish tokens instead of resources.</RulesSection>
    <RulesSection title="Fish Trades">2 fish buy a resource, 3 a road, 5 move the bandit, and 7 buy a point.</RulesSection>
    <RulesSection title="Harbor Crown">
      3 or more harbours give the Harbor Crown, worth 2 points; whoever leads in harbours takes it over.
    </RulesSection>
    <RulesSection title="Friendly Bandit">The bandit does not steal from players with 2 or fewer visible points.</RulesSection>
  </>
);

const EMPIRES = (
  <>
    <RulesSection title="Empires Overview">
      Armies, and fleets if you like, move on your routes, hold zones of control and conquer. Empires combines with the other modules; the
      default target is 13 points.
    </RulesSection>
    <RulesSection title="Building forces">
      An army costs 🌾🌾🌾⛰️⛰️, a fleet 🌲🌲🌲⛰️⛰️ with Empires Maritime. Armies and fleets together are limited to 5 (a custom limit allows up
      to 10). They are placed on your own towns, cities or route midways. With Shore choice a coastal midway takes a road or a maritime route;
      otherwise maritime only.
    </RulesSection>
    <RulesSection title="Movement & ZoC">
      Units move any distance along their own connected route: armies on roads, fleets on maritime routes. One combat unit per spot, except an
      army and a fleet on a pure-water town or city. Armies shield hexes from the bandit and fleets from the pirate; a bandit on a shielded hex
      flees to the nearest desert. Enemy zones block building on their midways unless one of the builder's units also touches the midway.
    </RulesSection>
    <RulesSection title="Combat">
      Each turn you have one hostile action per three units, rounded up (none with 0 units; balloons do not count). Each attack, route seizure
      or rubble clearing spends one. Units of the same kind fight when adjacent, and winning on an enemy route takes it over. Conquered or
      destroyed settlements lose their guard. War dice show sword, shield and skull: more swords wins, and the defender never destroys the
      attacker. After a hit on a settlement, more shields than skulls conquers it (a city becomes a town); otherwise it is destroyed, leaving
      rubble when that option is on.
    </RulesSection>
    <RulesSection title="Sea city stack">Only on a pure-water town or city may an army and a fleet share the spot.</RulesSection>
    <RulesSection title="Rubble">Optional. Clearing rubble costs the turn's hostile action.</RulesSection>
    <RulesSection title="Elimination">
      A player with no towns or cities retires and loses their units. The last player with towns wins by conquest, even before the target.
    </RulesSection>
    <RulesSection title="With other modules">
      Empires stacks with every module; the set-up button "Turn on Empires + all modules" switches them all on. Guards are not armies, and
      every sea module's maritime routes use the sea.
    </RulesSection>
  </>
);

const WATER_STEAM = (
  <>
    <RulesSection title="Water & Steam Overview">
      Building on open water, oil fields, balloons, railroads and optional fog of war, alone or with other modules.
    </RulesSection>
    <RulesSection title="Sea towns">
      Towns may stand on pure-water corners, joined by maritime routes. Sea hexes may carry a fish or oil overlay, and fish trades work even
      without Lakes & Markets.
    </RulesSection>
    <RulesSection title="Oil">
      Oil is an overlay on desert or sea, and a resource. Gold may be taken as oil but not as fish. Harbours stand only on coasts between land
      and sea.
    </RulesSection>
    <RulesSection title="Balloon">
      Costs 2 oil, 1 wood and 2 sheep. A scout only: it never fights and ignores the bandit. It starts from its owner's buildings or routes,
      moves 1 hex a turn and reveals the fog 2 hexes around it.
    </RulesSection>
    <RulesSection title="Railroad">Costs 3 ore and 2 oil: two joined road segments, drawn as rails, that count as roads.</RulesSection>
    <RulesSection title="Fog of War">
      Four separate switches, on by default with Water & Steam. A player sees the hexes at their buildings, routes and units, and balloons see
      2 hexes further. The fog starts after set-up. While moving the bandit or pirate, a player may pick a visible hex or use{' '}
      <b>Send them to the fog</b> to drop it on a random legal hidden hex.
    </RulesSection>
    <RulesSection title="With Empires">
      An army and a fleet may share a town. Armies move only between land spots and land and sea cities, and attacking a pure-water city needs
      a fleet.
    </RulesSection>
  </>
);

const BOTS = (
  <>
    <RulesSection title="Two knobs">
      <b>Difficulty (1–5)</b> is the table-wide skill: how often bots take the best scored move. <b>Aggression (0–4)</b> is the Empires
      military doctrine, set per bot or for the table. Skill is not personality.
    </RulesSection>
    <RulesSection title="Difficulty">
      <b>5 Master</b> always takes the top option; <b>4 Sharp</b> usually the best; <b>3 Standard</b> a mix of best and second best;{' '}
      <b>2 Casual</b> makes frequent suboptimal picks; <b>1 Novice</b> often makes weak but legal choices.
    </RulesSection>
    <RulesSection title="How they choose">
      Bots score the legal actions (settling, roads that open land, Empires fights, placements and moves, bank trades, bandit hexes) and pick
      among the top options by difficulty. They prefer land income to empty sea and take water towns only rarely, as a fleet foothold under
      Empires with Maritime.
    </RulesSection>
    <RulesSection title="Empires aggression">
      <b>0 Passive</b> puts civil building first and parks one army on a city; <b>1 Guard</b> keeps to towns and cities, covers them and
      stalls routes; <b>2 Barrier</b> holds, breaks bridges and pokes at easy towns; <b>3 Resources</b> fights for production, raises armies
      before spreading towns and settles only useful land; <b>4 Exterminate</b> kills when strong and, with few armies, regroups by building
      forces and income before attacking again.
    </RulesSection>
    <RulesSection title="Bandit & pirate">
      Bots avoid hitting the same hex or the same victim again and again (a pressure memory), and difficulty spreads their targets.
    </RulesSection>
    <RulesSection title="Modules">
      Fog blinds bots as it blinds humans, so scouting balloons matter. Cities & Guards and the fish trades run in the bots' normal turn;
      deeper goals are still growing.
    </RulesSection>
  </>
);

const TEXTS: Record<string, ReactNode> = {
  base: BASE,
  voyagers: VOYAGERS,
  citiesGuards: CITIES_GUARDS,
  lakesMarkets: LAKES_MARKETS,
  empires: EMPIRES,
  waterSteam: WATER_STEAM,
  bots: BOTS,
};

// The sections of one tab; an id of no tab draws nothing.
export function RulesText({ tab }: { tab: string }) {
  return <>{Object.hasOwn(TEXTS, tab) ? TEXTS[tab] : null}</>;
}
