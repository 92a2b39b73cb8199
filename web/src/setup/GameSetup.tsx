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
 * - `lan`: the LAN room, absent on this device. A host edits the room's
 *   seats here and reports every change (`onSeatsChange`, `onSync`); a
 *   guest's screen mirrors the host's options and seats and takes no input.
 *
 * The screen keeps its choices only while it is mounted and calls nothing
 * but these callbacks.
 */
import { useCallback, useEffect, useRef, useState } from 'react';
import { buildStamp } from '../app/constants';
import { RulesWindow } from '../rules/RulesWindow';
import type { GameOptions, PlayerEntry } from '../engine/gameOptions';
import { BoardColumn } from './BoardColumn';
import { BuildCosts } from './BuildCosts';
import { buildGameOptions } from './buildGameOptions';
import { buildPlayerEntries } from './buildPlayerEntries';
import { ColorsBox, localColorRows, seatColorRows } from './ColorsBox';
import { LanRoomBox, LanSeatsBox, lanRoomLine } from './LanLobby';
import { seatedSeats, setSeatColor, setSeatDoctrine, type Seat } from './seats';
import { mirrorHostOptions, type SetupLanProps } from './setupLan';
import { ModulesColumn } from './ModulesColumn';
import { initialChoices, localPlayerCount, localPlayers, setBotDoctrine, setPlayerColor, type ChangeChoices } from './setupChoices';
import { startBlocker } from './startBlocker';

export interface GameSetupProps {
  onStart: (players: PlayerEntry[], options: GameOptions) => void;
  onBack?: () => void;
  lan?: SetupLanProps;
}

export function GameSetup({ onStart, onBack, lan }: GameSetupProps) {
  const [choices, setChoices] = useState(initialChoices);
  const [showBotRules, setShowBotRules] = useState(false);
  const closeBotRules = useCallback(() => setShowBotRules(false), []);
  const [seats, setSeats] = useState<Seat[]>(() => lan?.seats ?? []);
  const guest = lan?.role === 'guest';
  const change: ChangeChoices = guest ? () => {} : setChoices;
  const options = buildGameOptions(choices, { lan: lan !== undefined });
  const blocker = startBlocker(options, lan ? seatedSeats(seats).length : localPlayerCount(choices));

  const forced = lan?.forcedOptions;
  useEffect(() => {
    if (forced) setChoices((c) => mirrorHostOptions(c, forced));
  }, [forced]);
  const roomSeats = lan?.seats;
  useEffect(() => {
    if (roomSeats) setSeats(roomSeats);
  }, [roomSeats]);

  // A host's lobby follows the screen: once on opening, then on every change.
  const onSync = lan?.role === 'host' ? lan.onSync : undefined;
  const synced = useRef('');
  const optionsText = JSON.stringify(options);
  useEffect(() => {
    const key = `${optionsText}|${JSON.stringify(seats)}`;
    if (!onSync || key === synced.current) return;
    synced.current = key;
    onSync({ options: JSON.parse(optionsText) as Record<string, unknown>, seats });
  }, [onSync, optionsText, seats]);

  // A guest's seats follow the host's alone.
  const changeSeats = (next: Seat[]) => {
    if (guest) return;
    setSeats(next);
    lan?.onSeatsChange?.(next);
  };
  const seatsBox = lan ? <LanSeatsBox seats={seats} guest={guest} onChange={changeSeats} /> : undefined;
  const colors = lan ? (
    <ColorsBox
      rows={seatColorRows(seats)}
      doctrines={choices.expansions.empires}
      tableDoctrine={choices.botArmyAggression}
      disabled={guest}
      onColor={(row, color) => changeSeats(setSeatColor(seats, row, color))}
      onDoctrine={(row, value) => changeSeats(setSeatDoctrine(seats, row, value))}
    />
  ) : (
    <ColorsBox
      rows={localColorRows(choices)}
      doctrines={choices.expansions.empires}
      tableDoctrine={choices.botArmyAggression}
      onColor={(row, color) => change((c) => setPlayerColor(c, row, color))}
      onDoctrine={(row, value) => change((c) => setBotDoctrine(c, localPlayers(c)[row].botIndex!, value))}
    />
  );
  return (
    <main className="mx-auto min-h-screen max-w-7xl p-4">
      <header className="mb-4 flex flex-col items-center gap-1 text-center">
        <img src="./brennix-logo.svg" alt="Brennix" className="h-24 w-24 rounded-full object-cover" />
        <h1 className="text-3xl font-bold tracking-tight">Brennix</h1>
        <p className="text-xs tabular-nums text-slate-500" data-testid="build-stamp">
          {buildStamp}
        </p>
        {lan && <p className="text-sm font-semibold text-amber-300">{lanRoomLine(lan)}</p>}
        <p className="text-sm text-slate-300">Trade, build, and settle your way to victory.</p>
        {onBack && (
          <button type="button" onClick={onBack} className="text-sm text-slate-400 hover:text-white">
            ← Back
          </button>
        )}
        {lan && <LanRoomBox lan={lan} />}
      </header>
      <div className={`grid grid-cols-1 gap-4 lg:grid-cols-3 ${guest ? 'pointer-events-none opacity-90' : ''}`} aria-disabled={guest || undefined}>
        <ModulesColumn choices={choices} change={change} guest={guest} />
        <BoardColumn choices={choices} change={change} seatsBox={seatsBox} guest={guest} onBotRules={() => setShowBotRules(true)} />
        <div className="flex flex-col gap-3">
          {colors}
          {guest ? (
            <p role="status" className="rounded-lg border border-border p-3 text-center text-slate-300">
              Waiting for host to start…
            </p>
          ) : (
            <button
              type="button"
              disabled={blocker !== null}
              onClick={() => onStart(buildPlayerEntries(choices, lan ? seats : undefined), options)}
              className="rounded-lg bg-emerald-600 px-4 py-3 text-lg font-bold text-white hover:bg-emerald-500 disabled:opacity-50"
            >
              {choices.boardMode === 'custom' ? 'Design Board →' : lan ? 'Start WiFi game' : 'Start Game'}
            </button>
          )}
          {!guest && blocker && (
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
