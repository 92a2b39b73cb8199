// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import type { BattleRecord, PlayerState } from '../../engine/gameState';
import { clampScale, wheelScale } from '../../board/BoardViewport';
import { fitScale, largestFitting, MIN_FIT_SCALE } from './FitToScreen';
import { visibleLogLines } from './GameLogWindow';
import { lanBadgeText } from './LanBadge';
import { BATTLE_KEY, DEFAULT_LAYOUT, LAYOUT_KEY, battleKind, loadBattleShowPrefs, loadPlayLayout, logWindowRoom, playLayoutColumns, type PlayLayout } from './playPrefs';
import { clampTranslation } from './TwoFingerScroll';

afterEach(() => window.localStorage.clear());

describe('play layout', () => {
  it.each([
    ['no record', null, { arrangement: 'columns', columnOrder: 'pba', panelOrder: 'pa', sideWidth: 'normal' }],
    ['an unreadable record', '{oops', { arrangement: 'columns', columnOrder: 'pba', panelOrder: 'pa', sideWidth: 'normal' }],
    ['unknown and missing fields', JSON.stringify({ arrangement: 'columns', columnOrder: 'zzz', sideWidth: 'wide' }), { arrangement: 'columns', columnOrder: 'pba', panelOrder: 'pa', sideWidth: 'wide' }],
    ['a board-top record', JSON.stringify({ arrangement: 'boardTop', panelOrder: 'ap' }), { arrangement: 'boardTop', columnOrder: 'pba', panelOrder: 'ap', sideWidth: 'normal' }],
  ])('loads %s', (_, stored, expected) => {
    if (stored !== null) window.localStorage.setItem(LAYOUT_KEY, stored);
    expect(loadPlayLayout()).toEqual(expected);
  });

  it('builds the column template from the order and the side width', () => {
    expect(playLayoutColumns({ arrangement: 'columns', columnOrder: 'apb', panelOrder: 'pa', sideWidth: 'narrow' })).toBe('minmax(0,160px) minmax(0,1fr) minmax(0,160px)');
  });

  it.each<[string, Partial<PlayLayout>, boolean, ReturnType<typeof logWindowRoom>]>([
    ['the default columns', {}, true, { pane: 'actions', side: 'bottom' }],
    ['actions on the left', { columnOrder: 'apb' }, true, { pane: 'players', side: 'bottom' }],
    ['the board on the right', { columnOrder: 'pab' }, true, { pane: 'board', side: 'bottom' }],
    ['panels under the board', { arrangement: 'boardTop' }, true, { pane: 'actions', side: 'right' }],
    ['panels under the board, actions first', { arrangement: 'boardTop', panelOrder: 'ap' }, true, { pane: 'players', side: 'right' }],
    ['a portrait screen', { arrangement: 'boardTop' }, false, { pane: 'actions', side: 'bottom' }],
  ])('makes room for the log window with %s', (_, change, wide, room) => {
    expect(logWindowRoom({ ...DEFAULT_LAYOUT, ...change }, wide)).toEqual(room);
  });
});

describe('battle preferences', () => {
  it('merges a stored record over the defaults', () => {
    window.localStorage.setItem(BATTLE_KEY, JSON.stringify({ humanHuman: false }));
    expect(loadBattleShowPrefs()).toEqual({ botBot: false, botHuman: true, humanHuman: false });
  });

  it('keeps the default of a stored flag that is not true or false', () => {
    window.localStorage.setItem(BATTLE_KEY, JSON.stringify({ botBot: 'yes', botHuman: 0, humanHuman: false }));
    expect(loadBattleShowPrefs()).toEqual({ botBot: false, botHuman: true, humanHuman: false });
  });

  const players = [{ id: 0, isBot: true }, { id: 1, isBot: true }, { id: 2, isBot: false }] as PlayerState[];
  it.each<[string, BattleRecord | null, string]>([
    ['no battle', null, 'botBot'],
    ['two bots', { id: 'a', attackerId: 0, defenderId: 1 }, 'botBot'],
    ['a bot and a human', { id: 'b', attackerId: 0, defenderId: 2 }, 'botHuman'],
    ['a missing side counts as human', { id: 'c', attackerId: 2, defenderId: 9 }, 'humanHuman'],
  ])('battleKind of %s', (_, battle, kind) => {
    expect(battleKind(battle, players)).toBe(kind);
  });
});

describe('one-line texts', () => {
  it.each([
    [{ code: 'AB2C', addresses: ['192.168.1.5'], port: 17422 }, 'WiFi · AB2C · 192.168.1.5:17422', 'Brennix WiFi  code AB2C  192.168.1.5:17422'],
    [{ code: 'AB2C', addresses: [] }, 'WiFi · AB2C · (no LAN IP yet)', 'Brennix WiFi  code AB2C'],
    [{}, 'WiFi · — · (no LAN IP yet)', 'Brennix WiFi  code —'],
  ])('LAN badge of %j', (lan, label, copy) => {
    expect(lanBadgeText(lan)).toEqual({ label, copy });
  });
});

describe('scales', () => {
  it.each([
    ['content that fits', { width: 1000, height: 800 }, { width: 500, height: 400 }, false, 1],
    ['content twice too wide', { width: 500, height: 800 }, { width: 1000, height: 400 }, false, 0.5],
    ['content far too big', { width: 100, height: 100 }, { width: 1000, height: 1000 }, false, 0.35],
    ['too tall but overflow allowed', { width: 1000, height: 100 }, { width: 1000, height: 400 }, true, 1],
    ['content of no size', { width: 1000, height: 800 }, { width: 0, height: 0 }, false, 1],
  ])('fitScale of %s', (_, outer, content, overflow, scale) => {
    expect(fitScale(outer, content, overflow)).toBe(scale);
  });

  // room(scale): the share of its items' height the tightest part has room
  // for at that scale; `largest`: the largest scale at which it fits;
  // `layouts`: at most how many scales may be laid out to find it.
  it.each([
    ['a view that fits as it is', 0.8, (s: number) => 0.9 / s, 0.8, 1],
    ['a list that does not reflow, whole at 0.6', 1, (s: number) => 0.6 / s, 0.6, 3],
    ['a list beside 60 px of fixed room, whole at 1000 / 1060', 1, (s: number) => (1000 / s - 60) / 1000, 1000 / 1060, 4],
    ['a grid of cards that reflows: whole only from 0.5, though nearly so above', 1, (s: number) => (s <= 0.5 ? 1.2 : 0.97), 0.5, 8],
    ['a part that never fits', 1, () => 0.5, MIN_FIT_SCALE, 8],
  ])('largestFitting of %s', (_, start, room, largest, layouts) => {
    const tried: number[] = [];
    const found = largestFitting(start, (trial) => (tried.push(trial), room(trial)));
    expect(found).toBeLessThanOrEqual(largest + 1e-9);
    expect(found).toBeGreaterThan(largest - 0.011);
    if (largest > MIN_FIT_SCALE) expect(room(found)).toBeGreaterThanOrEqual(1);
    expect(tried.length).toBeLessThanOrEqual(layouts);
  });

  it('clamps the wheel and the two-finger scroll', () => {
    expect(clampScale(10)).toBe(4);
    expect(wheelScale(0.12, 100)).toBe(0.12);
    expect(clampTranslation(-500, 600, 900)).toBe(-300);
    expect(clampTranslation(40, 600, 900)).toBe(0);
    expect(clampTranslation(-20, 600, 600.4)).toBe(0);
  });
});

describe('game log under fog', () => {
  const log = ['Game started with 3 players', 'Turn order: Ann, Bob, Cy', 'Bob deployed an army', 'Ann built a road', 'Cy moved a fleet', 'Bob wins the game'];
  it('hides other players’ unseen moves from the viewer, newest first', () => {
    expect(visibleLogLines(log, true, 'Ann')).toEqual(['Bob wins the game', 'Ann built a road', 'Turn order: Ann, Bob, Cy', 'Game started with 3 players']);
  });
  it('shows every line without fog', () => {
    expect(visibleLogLines(log, false, 'Ann')).toHaveLength(log.length);
  });
});
