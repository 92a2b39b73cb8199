import { useState } from 'react';
import type { GameState, PlayerState, ResourceCounts } from '../../engine/gameState';
import { activeResources } from '../../engine/play';
import { BASE_RESOURCES, RESOURCE_EMOJI, countOf } from '../resources';
import { ModalOverlay, Swatch } from './ModalOverlay';

export interface DiscardDialogProps {
  player: PlayerState;
  amount: number;
  onDiscard: (resources: ResourceCounts) => void;
  state?: GameState;
}

// The dialog's note: whoever rolled the 7 is the current player, named when
// that is someone other than the one discarding.
export function discardNote(player: PlayerState, amount: number, state?: GameState): string {
  const roller = state?.players[state.currentPlayer];
  const cause = roller && roller.id !== player.id ? `${roller.name} rolled a 7 and you have` : 'You rolled a 7 and have';
  return `${cause} more than 7 cards. Choose ${amount} to discard.`;
}

// Picks cards to give up after a 7; the total must match the amount exactly.
export function DiscardDialog({ player, amount, onDiscard, state }: DiscardDialogProps) {
  const list = state ? activeResources(state) : BASE_RESOURCES;
  const [picked, setPicked] = useState<ResourceCounts>({});
  const total = Object.values(picked).reduce<number>((sum, n) => sum + (n ?? 0), 0);
  const step = (r: string, by: number) =>
    setPicked((p) => ({ ...p, [r]: Math.min(countOf(player.resources, r), Math.max(0, countOf(p, r) + by)) }));
  return (
    <ModalOverlay dimClass="bg-black/70">
      <h2 className="flex items-center gap-2 text-lg font-bold">
        <Swatch color={player.color} />
        {player.name}, discard {amount} cards
      </h2>
      <p className="mb-2 text-xs text-slate-400">{discardNote(player, amount, state)}</p>
      <div className="flex flex-col gap-1">
        {list.map((r) => (
          <div key={r} className="flex items-center gap-2 text-sm" data-testid={`discard-${r}`}>
            <span className="w-24">
              {RESOURCE_EMOJI[r] ?? ''} {r}
            </span>
            <button type="button" aria-label={`less ${r}`} className="rounded bg-slate-700 px-2" onClick={() => step(r, -1)}>
              −
            </button>
            <span>
              {countOf(picked, r)} / {countOf(player.resources, r)}
            </span>
            <button type="button" aria-label={`more ${r}`} className="rounded bg-slate-700 px-2" onClick={() => step(r, 1)}>
              +
            </button>
          </div>
        ))}
      </div>
      <div className="mt-2 flex items-center gap-2 text-sm">
        <span>
          Selected: {total} / {amount}
        </span>
        <button type="button" className="text-xs text-slate-400 underline" onClick={() => setPicked({})}>
          reset
        </button>
      </div>
      <button
        type="button"
        disabled={total !== amount}
        onClick={() => total === amount && onDiscard(picked)}
        className="mt-3 w-full rounded-md bg-emerald-600 py-2 font-bold disabled:cursor-not-allowed disabled:opacity-40"
      >
        Discard
      </button>
    </ModalOverlay>
  );
}
