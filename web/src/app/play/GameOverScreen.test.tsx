// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import type { GameState } from '../../engine/gameState';
import { engineGame, withState } from '../../board/testSupport';
import { GameOverScreen } from './GameOverScreen';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
afterEach(cleanup);

describe('the winner line of the game-over screen', () => {
  it.each([
    ['You', 'You win!'],
    ['Bob', 'Bob wins!'],
    ['Yours', 'Yours wins!'],
  ])('a winner named %s reads "%s"', (name, line) => {
    const state = withState(game, (s) => {
      s.phase = 'gameover';
      s.winner = 1;
      s.players[1].name = name;
    });
    render(<GameOverScreen state={state} onPlayAgain={vi.fn()} />);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(line);
  });
});
