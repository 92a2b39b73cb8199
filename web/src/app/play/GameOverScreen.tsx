import { useMemo } from 'react';
import type { GameState } from '../../engine/gameState';
import { vpBreakdown } from '../../engine/play';
import { LOCAL_PLAYER_NAME } from '../../setup/setupChoices';
import { buildStamp } from '../constants';

// "You" takes the verb without its s; every other name keeps it.
export function winnerLine(name: string | undefined): string {
  if (name === LOCAL_PLAYER_NAME) return 'You win!';
  return `${name ?? 'A player'} wins!`;
}

function howItWasWon(state: GameState, total: number): string {
  if (wonByConquest(state)) return 'Victory by conquest — last player with towns';
  if (state.endReason === 'stalemate') return `Nobody could gain another point — the leader wins with ${total} VP`;
  return `Reached ${total} VP (target ${state.vpTarget})`;
}

export function wonByConquest(state: GameState): boolean {
  return state.deathmatch || state.endReason === 'conquest' || state.log.some((line) => line.includes('last player standing') || line.includes('conquers the island'));
}

// The screen that replaces the play screen when the game is over.
export function GameOverScreen({ state, onPlayAgain }: { state: GameState; onPlayAgain: () => void }) {
  const winner = state.winner !== null ? state.players[state.winner] : undefined;
  const breakdown = useMemo(() => vpBreakdown(state, winner ? state.winner : null), [state, winner]);
  return (
    <main className="flex min-h-screen items-center justify-center p-6" data-testid="game-over">
      <div className="w-full max-w-md rounded-2xl border border-slate-600 bg-slate-900 p-6 text-center shadow-2xl">
        <div className="text-5xl">🏆</div>
        <h1 className="mt-2 text-2xl font-bold">{winnerLine(winner?.name)}</h1>
        <div className="text-[10px] text-slate-500" data-testid="build-stamp">
          {buildStamp}
        </div>
        <p className="mt-2 text-slate-300">
          {howItWasWon(state, breakdown.total)}
        </p>
        {breakdown.lines.length > 0 && (
          <div className="mt-4 rounded-lg bg-slate-800 p-3 text-left text-sm">
            <div className="mb-1 font-bold">How the points were made</div>
            <ul>
              {breakdown.lines.map((line) => (
                <li key={line.id} className="flex justify-between gap-2">
                  <span>
                    {line.label}
                    {line.detail && <span className="ml-1 text-xs text-slate-400">{line.detail}</span>}
                  </span>
                  <span>+{line.vp}</span>
                </li>
              ))}
            </ul>
            <div className="mt-1 flex justify-between border-t border-slate-700 pt-1 font-bold">
              <span>Total</span>
              <span>{breakdown.total} VP</span>
            </div>
          </div>
        )}
        <button type="button" className="mt-5 rounded-lg bg-emerald-600 px-6 py-2 font-bold" onClick={onPlayAgain}>
          Play Again
        </button>
      </div>
    </main>
  );
}
