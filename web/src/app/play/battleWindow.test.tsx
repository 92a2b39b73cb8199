// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { BattleRecord, GameState } from '../../engine/gameState';
import { engineGame, fakeAsk, withState } from '../../board/testSupport';
import { PlayScreen } from './PlayScreen';
import { BATTLE_KEY } from './playPrefs';
import { viewerSeesBattle } from './useBattleWindow';

// Which battles open the battle window, as the screen's preferences and its
// viewer's sight decide.

let game: GameState;
beforeAll(async () => {
  game = await engineGame({ expansions: { empires: true } });
});
beforeEach(() => window.localStorage.clear());
afterEach(cleanup);

const battle = (id: string, attackerId: number, defenderId: number): BattleRecord => ({ id, attackerId, defenderId, targetVertex: game.vertices[0].id, outcome: 'nothing' });

function showBattle(state: GameState) {
  const renderBattle = vi.fn((record: BattleRecord) => <div data-testid="battle-window">{record.id}</div>);
  const view = render(
    <PlayScreen state={state} viewerPlayerId={null} mayActFor={(id) => !state.players[id]?.isBot} onAction={vi.fn()} sessionName="Ann" renderBattle={renderBattle} />,
  );
  return { ...view, renderBattle };
}

describe('the battle window’s opening rule', () => {
  it.each([
    ['a battle between two bots, left unchecked by default', 1, 2, false],
    ['a battle between a bot and a human', 1, 0, true],
  ])('%s: shown %s', (_name, attacker, defender, shown) => {
    showBattle(withState(game, (s) => void (s.lastBattle = battle('b1', attacker, defender))));
    expect(!!screen.queryByTestId('battle-window')).toBe(shown);
  });

  it('opens each battle once, and a new battle replaces the one on screen', () => {
    const first = withState(game, (s) => void (s.lastBattle = battle('b1', 1, 0)));
    const { rerender, renderBattle } = showBattle(first);
    const again = withState(first, (s) => void (s.message = 'next'));
    const props = (state: GameState) => ({ state, viewerPlayerId: null, mayActFor: () => true, onAction: vi.fn(), sessionName: 'Ann', renderBattle });
    rerender(<PlayScreen {...props(again)} />);
    expect(screen.getByTestId('battle-window').textContent).toBe('b1');
    rerender(<PlayScreen {...props(withState(again, (s) => void (s.lastBattle = battle('b2', 0, 1))))} />);
    expect(screen.getByTestId('battle-window').textContent).toBe('b2');
  });

  it.each([
    ['hides', true, false],
    ['does not hide', false, true],
  ])('when fog %s enemy pieces, a battle out of the viewer’s sight with every kind checked is shown: %s', (_name, fogEnemy, shown) => {
    window.localStorage.setItem(BATTLE_KEY, JSON.stringify({ botBot: true, botHuman: true, humanHuman: true }));
    const fogged = withState(game, (s) => {
      s.phase = 'build';
      s.fogOfWar = { enabled: true, fogTiles: true, fogEnemy, fogPorts: false };
      s.lastBattle = battle('b1', 1, 2);
    });
    showBattle(fogged);
    expect(!!screen.queryByTestId('battle-window')).toBe(shown);
  });

  it('stores the whole preference record when a kind is toggled', () => {
    showBattle(game);
    fireEvent.click(screen.getByText('🎲 Battles'));
    expect(screen.getByText('Show battle dice')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Bot ↔ bot'));
    expect(JSON.parse(window.localStorage.getItem(BATTLE_KEY)!)).toEqual({ botBot: true, botHuman: true, humanHuman: true });
  });
});

describe('which battles a viewer sees under fog', () => {
  const record = (attackerId: number, defenderId: number, targetVertex?: string): BattleRecord => ({ id: 'b', attackerId, defenderId, targetVertex, outcome: 'nothing' });
  it.each<[string, BattleRecord, unknown, boolean]>([
    ['one it attacked in', record(0, 1, 'v1'), undefined, true],
    ['one it defended in', record(1, 0, 'v1'), undefined, true],
    ['another’s, at a corner it sees', record(1, 2, 'v1'), true, true],
    ['another’s, at a corner it does not see', record(1, 2, 'v1'), false, false],
    ['another’s, with no corner', record(1, 2), undefined, false],
  ])('%s: %s', (_name, battle, visible, seen) => {
    expect(viewerSeesBattle(battle, 0, fakeAsk({ isVertexVisible: () => visible }))).toBe(seen);
  });

  it('fails loudly when the engine gives no answer about the corner', () => {
    expect(() => viewerSeesBattle(record(1, 2, 'v1'), 0, fakeAsk({}))).toThrow('No answer whether player 0 sees v1');
  });
});
