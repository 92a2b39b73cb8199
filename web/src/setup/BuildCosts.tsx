import type { ExpansionFlags } from '../engine/gameState';

// The base game's prices as players read them (the rules window shows it too).
export const BUILD_COST_LINE = '🛖 Town: 🌲🧱🐑🌾 · 🏙️ City: 🌾🌾⛰️⛰️⛰️ · 🛣️ Road: 🌲🧱 · 🃏 Action Card: 🐑🌾⛰️';

// The footer's reminder of the prices; fixed texts, not the engine's tables.
export function BuildCosts({ expansions }: { expansions: ExpansionFlags }) {
  return (
    <footer className="mt-4 text-center text-xs text-slate-400">
      <p className="font-semibold">Build costs</p>
      <p>{BUILD_COST_LINE}</p>
      {expansions.empires && (
        <p>
          🪖 Army: 🌾🌾🌾⛰️⛰️
          {expansions.empiresMaritime && ' · 🚢 Fleet: 🌲🌲🌲⛰️⛰️'}
        </p>
      )}
      {expansions.waterSteam && <p>🎈 Balloon: 🛢️🛢️🌲🐑🐑 · 🛤️ Rail: ⛰️⛰️⛰️🛢️🛢️ · sea towns · oil · FoW toggles</p>}
    </footer>
  );
}
