/**
 * GameSetup: the new-game screen for play on this device.
 *
 * Props:
 * - `onStart(players, options)`: called by the start button with the
 *   `PlayerEntry` list (humans "You", "Player 2"…, then the bots, in seat
 *   order; no account ids: the controller stamps the game with the
 *   logged-in player) and the `GameOptions` (every member set). When
 *   `options.boardMode` is "custom" the button reads "Design Board →" and
 *   the controller opens the board editor before creating the game.
 * - `onBack()`: optional; when given, the header shows "← Back".
 *
 * The screen keeps its choices only while it is mounted and calls nothing
 * but these two callbacks. The LAN lobby (a room's seats, a host's lobby
 * reports, a guest's mirror) is not drawn here yet; its seat list and seat
 * operations are in ./seats, and `buildPlayerEntries` and
 * `buildGameOptions` already take the LAN form.
 */
import { useCallback, useState } from 'react';
import { buildStamp } from '../app/constants';
import { RulesWindow } from '../rules/RulesWindow';
import type { GameOptions, PlayerEntry } from '../engine/gameOptions';
import { BoardColumn } from './BoardColumn';
import { BuildCosts } from './BuildCosts';
import { buildGameOptions } from './buildGameOptions';
import { buildPlayerEntries } from './buildPlayerEntries';
import { ColorsBox } from './ColorsBox';
import { ModulesColumn } from './ModulesColumn';
import { initialChoices, localPlayerCount, type ChangeChoices } from './setupChoices';
import { startBlocker } from './startBlocker';

export interface GameSetupProps {
  onStart: (players: PlayerEntry[], options: GameOptions) => void;
  onBack?: () => void;
}

export function GameSetup({ onStart, onBack }: GameSetupProps) {
  const [choices, setChoices] = useState(initialChoices);
  const [showBotRules, setShowBotRules] = useState(false);
  const closeBotRules = useCallback(() => setShowBotRules(false), []);
  const change: ChangeChoices = setChoices;
  const options = buildGameOptions(choices);
  const blocker = startBlocker(options, localPlayerCount(choices));
  return (
    <main className="mx-auto min-h-screen max-w-7xl p-4">
      <header className="mb-4 flex flex-col items-center gap-1 text-center">
        <img src="./brennix-logo.png" alt="Brennix" className="h-24 w-24 rounded-full object-cover" />
        <h1 className="text-3xl font-bold tracking-tight">Brennix</h1>
        <p className="text-xs tabular-nums text-slate-500" data-testid="build-stamp">
          {buildStamp}
        </p>
        <p className="text-sm text-slate-300">Trade, build, and settle your way to victory.</p>
        {onBack && (
          <button type="button" onClick={onBack} className="text-sm text-slate-400 hover:text-white">
            ← Back
          </button>
        )}
      </header>
      <div className="grid grid-cols-1 gap-4 lg:grid-cols-3">
        <ModulesColumn choices={choices} change={change} />
        <BoardColumn choices={choices} change={change} onBotRules={() => setShowBotRules(true)} />
        <div className="flex flex-col gap-3">
          <ColorsBox choices={choices} change={change} />
          <button
            type="button"
            disabled={blocker !== null}
            onClick={() => onStart(buildPlayerEntries(choices), options)}
            className="rounded-lg bg-emerald-600 px-4 py-3 text-lg font-bold text-white hover:bg-emerald-500 disabled:opacity-50"
          >
            {choices.boardMode === 'custom' ? 'Design Board →' : 'Start Game'}
          </button>
          {blocker && (
            <p role="status" className="text-sm text-amber-300">
              {blocker}
            </p>
          )}
        </div>
      </div>
      <BuildCosts expansions={choices.expansions} />
      {showBotRules && <RulesWindow defaultTab="bots" onClose={closeBotRules} />}
    </main>
  );
}
