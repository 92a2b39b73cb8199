import { memo, useMemo, type ReactNode } from 'react';
import type { GameState } from '../../engine/gameState';
import { hasSeaModule } from '../../engine/catalogue';
import { hidesEnemyPieces, panelFlags, rulesCatalogue, type PanelFlags } from '../../engine/play';
import type { SetupPick, UiMode } from '../uiMode';
import { CostChip } from './PlayerList';
import { samePropsBelowHeader } from '../sameIfEqual';

// The turn panel of the player whose turn it is.

export interface ActionPanelProps {
  state: GameState;
  mode: UiMode;
  setMode: (mode: UiMode) => void;
  onRoll: () => void;
  onBuyDev: () => void;
  onPlayGuard: () => void;
  onTrade: () => void;
  onPlayerTrade: () => void;
  onEndTurn: () => void;
  onChooseBandit: () => void;
  onChoosePirate: () => void;
  onSendBanditToFog: () => void;
  onSendPirateToFog: () => void;
  setupPick?: SetupPick | null;
  onConfirmSetup: () => void;
  onClearSetup: () => void;
  boardHint?: string | null;
  // The engine's panel flags; tests hand in their own.
  flags?: PanelFlags;
}

export const FOG_BOX_TEXT = 'Fog of war — other players act unseen…';

export function GreyBox({ children }: { children: ReactNode }) {
  return <div className="rounded-lg border border-slate-700 bg-slate-800/80 p-3 text-sm text-slate-300">{children}</div>;
}

function Button({
  children,
  onClick,
  enabled = true,
  active = false,
  tone = 'slate',
  wide = false,
  title,
}: {
  children: ReactNode;
  onClick: () => void;
  enabled?: boolean;
  active?: boolean;
  tone?: 'slate' | 'amber' | 'red' | 'purple' | 'blue' | 'cyan' | 'emerald';
  wide?: boolean;
  title?: string;
}) {
  const tones: Record<string, string> = {
    slate: 'bg-slate-700 text-slate-100',
    amber: 'bg-amber-600 text-white',
    red: 'bg-red-700 text-white',
    purple: 'bg-purple-700 text-white',
    blue: 'bg-blue-700 text-white',
    cyan: 'bg-cyan-700 text-white',
    emerald: 'bg-emerald-600 text-white',
  };
  return (
    <button
      type="button"
      title={title}
      disabled={!enabled}
      aria-pressed={active || undefined}
      onClick={enabled ? onClick : undefined}
      className={`flex flex-col items-center justify-center rounded-md px-1 py-1.5 text-sm font-semibold ${wide ? 'col-span-2 w-full' : ''} ${
        active ? 'bg-slate-100 text-slate-900' : tones[tone]
      } ${enabled ? 'hover:brightness-110' : 'cursor-not-allowed opacity-40'}`}
    >
      {children}
    </button>
  );
}

// "2 free routes left — click Road or Maritime then a glowing midway."
export function freeRoutesLine(count: number, sea: boolean): string {
  return `${count} free route${count > 1 ? 's' : ''} left — click Road${sea ? ' or Maritime' : ''} then a glowing midway.`;
}

export function setupHelp(state: GameState, sea: boolean): string {
  if (state.phase === 'setup_town') return 'Click a glowing corner to select your town spot. Confirm to place — click again to clear.';
  if (sea) {
    return 'Click a glowing midway to select a road or maritime route. Confirm to place — click again to clear. (If both fit, click twice to switch road ↔ maritime.)';
  }
  return 'Click a glowing midway to select your road. Confirm to place — click again to clear.';
}

// Memoised: a new state that changes only what the header shows keeps the
// panel as drawn (the play screen hands it callbacks that keep their identity).
export const ActionPanel = memo(function ActionPanel(props: ActionPanelProps) {
  const { state, mode, setMode, setupPick = null, boardHint = null } = props;
  const player = state.players[state.currentPlayer];
  const engineFlags = useMemo(() => (props.flags ? null : panelFlags(state)), [props.flags, state]);
  const flags = props.flags ?? engineFlags!;

  if (!player) return null;
  if (player.isBot) return <GreyBox>{hidesEnemyPieces(state) ? FOG_BOX_TEXT : state.message}</GreyBox>;
  if (state.phase === 'gameover') return null;
  if (state.pendingTrade) {
    return <div className="rounded-lg border border-amber-600 bg-amber-900/40 p-3 text-sm text-amber-100">⏳ Trade proposed — waiting for responses…</div>;
  }

  const sea = hasSeaModule(state.expansions);
  const cat = rulesCatalogue();
  const toggle = (target: UiMode) => () => setMode(mode === target ? null : target);
  const fogTiles = state.fogOfWar?.enabled && state.fogOfWar.fogTiles;
  const free = state.freeRoads;
  const pieces = player.pieces;
  const guards = player.devCards.filter((c) => c.type === 'guard' && c.canPlay).length;
  const handFull = state.devCardLimit !== null && player.devCards.length >= state.devCardLimit;

  return (
    <div className="flex flex-col gap-2" data-testid="action-panel">
      <div className="font-bold" data-testid="prompt">
        {state.message}
      </div>
      {boardHint && <div className="rounded-md border border-rose-700 bg-rose-900/50 p-2 text-sm text-rose-100">{boardHint}</div>}
      {state.phase.startsWith('setup') && (
        <div className="rounded-md border border-amber-700 bg-amber-900/40 p-2 text-sm text-amber-100">
          <div>{setupHelp(state, sea)}</div>
          {setupPick && (
            <div className="mt-2 flex gap-2">
              <button type="button" className="flex-1 rounded-md bg-emerald-600 px-3 py-2 font-bold text-white" onClick={props.onConfirmSetup}>
                Confirm {setupPick.kind === 'town' ? 'town' : setupPick.kind === 'maritime' ? 'maritime' : 'road'}
              </button>
              <button type="button" className="rounded-md bg-slate-700 px-3 py-2 text-white" onClick={props.onClearSetup}>
                Clear
              </button>
            </div>
          )}
        </div>
      )}
      {state.phase === 'roll' && (
        <button type="button" className="w-full rounded-md bg-amber-500 px-3 py-3 text-lg font-bold text-slate-900" onClick={props.onRoll}>
          🎲 Roll Dice
        </button>
      )}
      {state.phase === 'bandit' && (
        <div className="rounded-md border border-red-700 bg-red-900/40 p-2 text-sm text-red-100">
          Click a visible land hex to move the bandit (not sea, not army-protected).
          {fogTiles && (
            <div className="mt-2">
              <Button
                onClick={props.onSendBanditToFog}
                enabled={flags.canSendBanditToFog}
                title={flags.canSendBanditToFog ? 'Random legal hex in the fog' : 'No fogged land hexes available'}
              >
                Send them to the fog
              </Button>
            </div>
          )}
        </div>
      )}
      {state.phase === 'pirate' && (
        <div className="rounded-md border border-amber-700 bg-amber-900/40 p-2 text-sm text-amber-100">
          Click a visible sea hex to move the pirate (not land, not fleet-protected).
          {fogTiles && (
            <div className="mt-2">
              <Button
                onClick={props.onSendPirateToFog}
                enabled={flags.canSendPirateToFog}
                title={flags.canSendPirateToFog ? 'Random legal sea hex in the fog' : 'No fogged sea hexes available'}
              >
                Send them to the fog
              </Button>
            </div>
          )}
        </div>
      )}
      {state.phase === 'choose_bandit_pirate' && (
        <div className="grid grid-cols-2 gap-2">
          <Button tone="red" onClick={props.onChooseBandit}>
            🏴 Move Bandit
          </Button>
          <Button tone="amber" onClick={props.onChoosePirate}>
            🏴‍☠️ Move Pirate
          </Button>
        </div>
      )}
      {state.phase === 'build' && free > 0 && (
        <div className="rounded-md border border-sky-700 bg-sky-900/40 p-2 text-sm text-sky-100">{freeRoutesLine(free, sea)}</div>
      )}
      {state.phase === 'build' && (
        <>
          <div className="grid grid-cols-2 gap-2">
            <Button onClick={toggle('town')} active={mode === 'town'} enabled={flags.canAfford.town && pieces.towns > 0}>
              🛖 Town <CostChip cost={cat.buildCosts.town} />
            </Button>
            <Button onClick={toggle('road')} active={mode === 'road'} enabled={pieces.roads > 0 && (free > 0 || flags.canAfford.road)}>
              🛣️ Road <CostChip cost={cat.buildCosts.road} />
            </Button>
            {sea && (
              <Button onClick={toggle('maritime')} active={mode === 'maritime'} enabled={(pieces.maritime ?? 0) > 0 && (free > 0 || flags.canAfford.maritime)}>
                🚢 Maritime <CostChip cost={cat.maritimeRouteCost} />
              </Button>
            )}
            <Button onClick={toggle('city')} active={mode === 'city'} enabled={flags.canAfford.city && pieces.cities > 0}>
              🏙️ City <CostChip cost={cat.buildCosts.city} />
            </Button>
            <Button onClick={props.onBuyDev} enabled={flags.canAfford.devcard && state.devDeck.length > 0 && !handFull}>
              🃏 Action Card <CostChip cost={cat.buildCosts.devcard} />
            </Button>
            <Button tone="purple" onClick={props.onPlayGuard} enabled={flags.canPlayGuard}>
              ⚔️ Guard ({guards})
            </Button>
          </div>
          <div className="grid grid-cols-2 gap-2">
            <Button tone="blue" onClick={props.onTrade}>
              🔄 Bank
            </Button>
            <Button tone="cyan" onClick={props.onPlayerTrade}>
              🤝 Trade with Players
            </Button>
          </div>
          <Button tone="emerald" wide onClick={props.onEndTurn}>
            End Turn →
          </Button>
        </>
      )}
    </div>
  );
}, samePropsBelowHeader);
