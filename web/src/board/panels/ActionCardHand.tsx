import { memo, useMemo } from 'react';
import type { GameState, PlayerId } from '../../engine/gameState';
import { panelFlags, rulesCatalogue } from '../../engine/play';
import { samePropsBelowHeader } from '../sameIfEqual';

// One player's action cards, each with a play button when it may be played now.

export interface ActionCardHandProps {
  state: GameState;
  onPlayAction: (cardType: string) => void;
  playerId?: PlayerId | null;
  // The card types the engine lets the current player play; tests hand in their own.
  playableTypes?: Set<string>;
}

// Memoised: a new state that changes only what the header shows keeps the
// hand as drawn (the play screen hands it a callback that keeps its identity).
export const ActionCardHand = memo(function ActionCardHand({ state, onPlayAction, playerId = null, playableTypes }: ActionCardHandProps) {
  const pid = playerId ?? state.currentPlayer;
  const player = state.players[pid];
  const isCurrent = pid === state.currentPlayer;
  const playable = useMemo(
    () => playableTypes ?? (isCurrent && player?.devCards.length ? panelFlags(state).playableCardTypes : new Set<string>()),
    [playableTypes, isCurrent, player, state],
  );
  if (!player || (player.devCards.length === 0 && player.guardsUsed === 0)) return null;
  const catalogue = rulesCatalogue().actionCardCatalogue;
  return (
    <div className="rounded-lg border border-slate-700 bg-slate-900/80 p-2" data-testid="action-card-hand">
      <div className="mb-1 text-sm font-bold">Action Cards</div>
      {player.devCards.length === 0 && <div className="text-xs text-slate-400">No cards in hand.</div>}
      <ul className="flex flex-col gap-1">
        {player.devCards.map((card, i) => {
          const info = catalogue[card.type];
          return (
            <li key={i} className="rounded bg-slate-800 p-1.5 text-xs">
              <div className="flex items-center gap-1 font-semibold">
                <span>{info?.icon ?? '🃏'}</span>
                <span>{info?.name ?? card.type}</span>
                {card.isNew && <span className="ml-1 text-amber-400">new — play next turn</span>}
              </div>
              {info?.desc && <div className="text-slate-400">{info.desc}</div>}
              {isCurrent && playable.has(card.type) && (
                <button type="button" className="mt-1 rounded bg-purple-700 px-2 py-0.5 text-white" onClick={() => onPlayAction(card.type)}>
                  Play {info?.name ?? card.type}
                </button>
              )}
            </li>
          );
        })}
      </ul>
      {player.guardsUsed > 0 && (
        <div className="mt-1 text-xs">
          Guards played: {player.guardsUsed}
          {state.largestForceOwner === pid && <span className="ml-2 text-emerald-400">• Largest Force (+2 VP)</span>}
        </div>
      )}
    </div>
  );
}, samePropsBelowHeader);
