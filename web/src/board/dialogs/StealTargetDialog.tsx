import type { PlayerId, PlayerState } from '../../engine/gameState';
import { cardTotal } from '../resources';
import { ModalOverlay, Swatch } from './ModalOverlay';

export interface StealTargetDialogProps {
  targets: PlayerId[];
  players: PlayerState[];
  onChoose: (playerId: PlayerId) => void;
  onSkip: () => void;
}

export function StealTargetDialog({ targets, players, onChoose, onSkip }: StealTargetDialogProps) {
  return (
    <ModalOverlay dimClass="bg-black/70">
      <h2 className="text-lg font-bold">Choose a player to steal from</h2>
      <p className="mb-2 text-xs text-slate-400">You moved the bandit. Pick who to steal a random card from, or skip.</p>
      <div className="flex flex-col gap-1">
        {targets.map((id) => {
          const player = players[id];
          if (!player) return null;
          const cards = cardTotal(player.resources);
          return (
            <button
              key={id}
              type="button"
              disabled={cards === 0}
              onClick={() => cards > 0 && onChoose(id)}
              className="flex w-full items-center gap-2 rounded-md bg-slate-700 px-3 py-2 text-left disabled:cursor-not-allowed disabled:opacity-40"
            >
              <Swatch color={player.color} />
              <span className="font-semibold">{player.name}</span>
              <span className="ml-auto text-sm text-slate-300">{cards} cards</span>
            </button>
          );
        })}
      </div>
      <button type="button" className="mt-3 w-full rounded-md bg-slate-600 py-2" onClick={onSkip}>
        Skip — no steal
      </button>
    </ModalOverlay>
  );
}
