// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ExpansionFlags, GameState } from '../../engine/gameState';
import { engineAskBut, engineGame, releaseOnGlow, withState, NO_EXPANSIONS } from '../../board/testSupport';
import type { Asker } from '../../board/targets';
import { PlayScreen } from './PlayScreen';
import { owedPrompts, pickPromptText } from './prompts';

let promptsGame: GameState;
beforeAll(async () => {
  promptsGame = await engineGame();
});
afterEach(cleanup);


function annsTurn(phase: GameState['phase'], on: Partial<ExpansionFlags> = {}, change: (s: GameState) => void = () => {}): GameState {
  return withState(promptsGame, (s) => {
    s.phase = phase;
    s.currentPlayer = 0;
    s.expansions = { ...NO_EXPANSIONS, ...on };
    change(s);
  });
}

function showScreen(state: GameState, ask: Asker = engineAskBut(state, {})) {
  const onAction = vi.fn();
  render(<PlayScreen state={state} viewerPlayerId={null} mayActFor={(id) => !state.players[id]?.isBot} onAction={onAction} ask={ask} />);
  return onAction;
}

const resourceNames = () => [...screen.getByTestId('resource-buttons').querySelectorAll('button')].map((b) => b.textContent);

describe('the resource prompts', () => {
  it.each<[string, Partial<ExpansionFlags>, string[], string]>([
    ['without Water & Steam', {}, ['🌲Wood', '🧱Brick', '🐑Sheep', '🌾Grain', '⛰️Ore'], 'grid-cols-5'],
    ['with Water & Steam', { waterSteam: true }, ['🌲Wood', '🧱Brick', '🐑Sheep', '🌾Grain', '⛰️Ore', '🛢️Oil'], 'grid-cols-3'],
  ])('asks the gold field’s owner for its yield %s', (_name, on, names, columns) => {
    const state = annsTurn('choose_gold', on, (s) => void (s.pendingGoldChoice = { queue: [0] }));
    const onAction = showScreen(state);
    expect(screen.getByText('🪙 Gold Field')).toBeTruthy();
    expect(screen.getByText('Ann, choose a resource:')).toBeTruthy();
    expect(resourceNames()).toEqual(names);
    expect(screen.getByTestId('resource-buttons').className).toContain(columns);
    expect(screen.queryByRole('button', { name: 'Cancel' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Grain/ }));
    expect(onAction).toHaveBeenCalledExactlyOnceWith('resolveGoldChoice', { playerId: 0, resource: 'grain' });
  });

  it('does not ask a bot for its gold', () => {
    showScreen(annsTurn('choose_gold', {}, (s) => void (s.pendingGoldChoice = { queue: [1, 0] })));
    expect(screen.queryByText('🪙 Gold Field')).toBeNull();
  });

  it.each<[string, number, string, string]>([
    ['levy', 1, '📢 Levy', 'Name a resource. Take all of that type from every other player.'],
    ['bounty', 2, '🎁 Bounty', 'Pick a resource (2 left).'],
    ['warehouse', 1, '📦 Warehouse', 'Pick a resource (1 left).'],
    ['invention', 2, '💡 Invention', 'Pick a resource (2 left).'],
    ['caravan', 1, '🐪 Caravan', 'Pick a resource — you receive 2.'],
    ['something_new', 1, 'Choose a resource', 'Ann, choose a resource:'],
  ])('names the %s pick', (kind, remaining, title, subtitle) => {
    const state = annsTurn('pick_resource', {}, (s) => void (s.pendingPick = { kind, remaining }));
    const onAction = showScreen(state);
    expect(screen.getByText(title)).toBeTruthy();
    expect(screen.getByText(subtitle)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Ore/ }));
    expect(onAction).toHaveBeenCalledExactlyOnceWith('resolveActionPick', { resource: 'ore' });
  });

  it('leaves the subtitle of an unknown pick empty, so the chooser says whose pick it is', () => {
    expect(pickPromptText('something_new', 3)).toEqual({ title: 'Choose a resource', subtitle: '' });
  });

  it('opens the fish trade from the panel, trades once and closes; Cancel only closes', () => {
    const state = annsTurn('build', { lakesMarkets: true }, (s) => void (s.players[0].fish = 2));
    const onAction = showScreen(state);
    fireEvent.click(screen.getByRole('button', { name: /1 Resource/ }));
    expect(screen.getByText('🐟 Fish Trade')).toBeTruthy();
    expect(screen.getByText('Choose a resource (2🐟):')).toBeTruthy();
    expect(screen.getByTestId('floating-players')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Wood/ }));
    expect(onAction).toHaveBeenCalledExactlyOnceWith('tradeFishForResource', { resource: 'wood' });
    expect(screen.queryByText('🐟 Fish Trade')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /1 Resource/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByText('🐟 Fish Trade')).toBeNull();
    expect(onAction).toHaveBeenCalledTimes(1);
  });
});

describe('the trade answer', () => {
  // Bob offers 1 ore for Ann's wood; Ann is asked first.
  const offer = (hand: Record<string, number>, autoDeclineTrades: boolean) =>
    annsTurn('build', {}, (s) => {
      s.currentPlayer = 1;
      s.players[0].resources = hand;
      s.players[1].resources = { ore: 1 };
      s.autoDeclineTrades = autoDeclineTrades;
      s.pendingTrade = { proposer: 1, give: { ore: 1 }, get: { wood: 1 }, responders: [0, 2], currentResponder: 0 };
    });

  it.each<[string, Record<string, number>, boolean, boolean]>([
    ['a responder who can pay is asked', { wood: 1 }, false, true],
    ['a responder who lacks the card is not', { brick: 3 }, false, false],
    ['nobody is asked while the game declines every offer', { wood: 1 }, true, false],
  ])('%s', (_name, hand, autoDecline, asked) => {
    const prompts = owedPrompts(offer(hand, autoDecline), (id) => id === 0);
    expect(prompts.some((p) => p.kind === 'tradeResponse')).toBe(asked);
  });
});

describe('the expansion panel on the play screen', () => {
  it.each<[string, Partial<ExpansionFlags>, (s: GameState) => void, RegExp, string, Record<string, unknown>]>([
    ['a track', { citiesGuards: true }, (s) => Object.assign(s.players[0], { improvements: { science: 0 }, commodities: { paper: 1 } }), /Science/, 'buyImprovement', { trackId: 'science' }],
    ['a fish benefit', { waterSteam: true }, (s) => void (s.players[0].fish = 3), /1 Road/, 'tradeFish', { benefitType: 'road' }],
    ['a progress card', { citiesGuards: true }, (s) => void (s.players[0].progressCards = [{ type: 'x_card' }]), /x_card/, 'playProgressCard', { cardIndex: 0 }],
  ])('turns %s into its action', (_name, on, change, control, type, payload) => {
    const onAction = showScreen(annsTurn('build', on, change));
    fireEvent.click(screen.getByRole('button', { name: control }));
    expect(onAction).toHaveBeenCalledExactlyOnceWith(type, payload);
  });

  it('buys a railroad, then lays it in road mode', () => {
    const state = annsTurn('build', { waterSteam: true });
    const onAction = showScreen(state, engineAskBut(state, { canBuyRailroad: () => true }));
    fireEvent.click(screen.getByRole('button', { name: /Railroad/ }));
    expect(onAction).toHaveBeenCalledExactlyOnceWith('buyRailroad', {});
    expect(screen.getByRole('button', { name: /Road/, pressed: true })).toBeTruthy();
  });

  it('is not shown while a bot plays', () => {
    showScreen(annsTurn('build', { waterSteam: true, empires: true }, (s) => void (s.currentPlayer = 1)));
    expect(screen.queryByTestId('expansion-panel')).toBeNull();
  });

  it('flies a balloon in a game without Empires: move control, the balloon, then a glowing corner', () => {
    const from = promptsGame.vertices[4].id;
    const to = promptsGame.vertices[9].id;
    const state = annsTurn('build', { waterSteam: true }, (s) => {
      s.units = [{ id: 'b1', owner: 0, kind: 'balloon', vertexId: from, edgeId: null, movedThisTurn: false }];
    });
    const onAction = showScreen(state, engineAskBut(state, { canMoveBalloon: (unit: string, v: string) => unit === 'b1' && v === to }));
    fireEvent.click(screen.getByRole('button', { name: '🎈 Move balloon' }));
    fireEvent.pointerUp(document.querySelector('[data-unit="b1"]')!);
    expect(screen.getByText('Click a glowing spot to fly the balloon there.')).toBeTruthy();
    releaseOnGlow(document, 'corner', to);
    expect(onAction).toHaveBeenCalledExactlyOnceWith('moveBalloon', { unitId: 'b1', vertexId: to });
  });
});

describe('the enemy midway choice', () => {
  it.each<[string, string | null]>([
    ['Conquer', 'conquerEnemyMidway'],
    ['Destroy', 'destroyEnemyMidway'],
    ['Cancel', null],
  ])('%s answers the seizure of a route', (answer, type) => {
    const edge = promptsGame.edges[3].id;
    const state = annsTurn('build', { empires: true }, (s) => {
      s.units = [{ id: 'a1', owner: 0, kind: 'army', vertexId: promptsGame.edges[3].v1, edgeId: null, movedThisTurn: false }];
    });
    const onAction = showScreen(state, engineAskBut(state, {
        canTakeHostileAction: () => true,
        legalUnitAttacks: (u: string) => ({ structures: [], units: [], midways: u === 'a1' ? [edge] : [] }),
      }));
    fireEvent.click(screen.getByRole('button', { name: 'Seize route' }));
    fireEvent.pointerUp(document.querySelector('[data-unit="a1"]')!);
    releaseOnGlow(document, 'side', edge);
    expect(screen.getByText('Enemy midway')).toBeTruthy();
    expect(screen.getByText('No battle — pick how your unit seizes this route.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: answer }));
    expect(screen.queryByText('Enemy midway')).toBeNull();
    if (type) {
      expect(onAction).toHaveBeenCalledExactlyOnceWith(type, { unitId: 'a1', edgeId: edge });
      // The seizure is over: the mode is off again.
      expect(screen.getByRole('button', { name: 'Seize route' }).getAttribute('aria-pressed')).toBeNull();
    } else {
      expect(onAction).not.toHaveBeenCalled();
      expect(screen.getByRole('button', { name: 'Seize route' }).getAttribute('aria-pressed')).toBe('true');
    }
  });
});
