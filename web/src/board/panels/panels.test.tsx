// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { GameState } from '../../engine/gameState';
import type { PanelFlags } from '../../engine/play';
import { engineGame, withState } from '../testSupport';
import { ActionCardHand } from './ActionCardHand';
import { ActionPanel, type ActionPanelProps } from './ActionPanel';
import { CostChip, PlayerCard, PlayerList, playerOrder } from './PlayerList';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
afterEach(cleanup);

const flags = (over: Partial<PanelFlags> = {}): PanelFlags => ({
  canPlayGuard: false,
  playableCardTypes: new Set(),
  canSendBanditToFog: false,
  canSendPirateToFog: false,
  canAfford: { town: true, city: true, road: true, devcard: true, maritime: true },
  ...over,
});

function panel(state: GameState, over: Partial<ActionPanelProps> = {}) {
  const props: ActionPanelProps = {
    state,
    mode: null,
    setMode: vi.fn(),
    onRoll: vi.fn(),
    onBuyDev: vi.fn(),
    onPlayGuard: vi.fn(),
    onTrade: vi.fn(),
    onPlayerTrade: vi.fn(),
    onEndTurn: vi.fn(),
    onChooseBandit: vi.fn(),
    onChoosePirate: vi.fn(),
    onSendBanditToFog: vi.fn(),
    onSendPirateToFog: vi.fn(),
    onConfirmSetup: vi.fn(),
    onClearSetup: vi.fn(),
    flags: flags(),
    ...over,
  };
  render(<ActionPanel {...props} />);
  return props;
}

const humanTurn = (phase: GameState['phase']) => (s: GameState) => {
  s.phase = phase;
  s.currentPlayer = 0;
};
const button = (name: RegExp | string) => screen.getByRole('button', { name }) as HTMLButtonElement;

describe('ActionPanel', () => {
  it.each<[string, (s: GameState) => void, Partial<PanelFlags>, RegExp, boolean]>([
    ['Road stays enabled with free routes even when unaffordable', (s) => void (s.freeRoads = 1), { canAfford: { ...flags().canAfford, road: false } }, /Road/, true],
    ['Road is disabled with no road piece even with free routes', (s) => Object.assign(s, { freeRoads: 2 }) && (s.players[0].pieces.roads = 0), {}, /Road/, false],
    ['Town is disabled when unaffordable', () => {}, { canAfford: { ...flags().canAfford, town: false } }, /Town/, false],
    ['Action Card is disabled with an empty deck', (s) => void (s.devDeck = []), {}, /Action Card/, false],
    ['Action Card is disabled with a full hand', (s) => Object.assign(s, { devCardLimit: 0 }), {}, /Action Card/, false],
    ['Bank is always enabled', (s) => void (s.players[0].resources = {}), { canAfford: { town: false, city: false, road: false, devcard: false, maritime: false } }, /Bank/, true],
    ['End Turn is always enabled', () => {}, {}, /End Turn/, true],
  ])('%s', (_, change, over, name, enabled) => {
    const state = withState(game, (s) => {
      humanTurn('build')(s);
      change(s);
    });
    panel(state, { flags: flags(over) });
    expect(button(name).disabled).toBe(!enabled);
  });

  it('toggles a build mode on and off', () => {
    const state = withState(game, humanTurn('build'));
    const props = panel(state, { mode: 'town' });
    expect(button(/Town/).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(button(/Town/));
    expect(props.setMode).toHaveBeenCalledWith(null);
    fireEvent.click(button(/City/));
    expect(props.setMode).toHaveBeenCalledWith('city');
  });

  it('hides everything behind the waiting box while a trade is pending', () => {
    const state = withState(game, (s) => {
      humanTurn('build')(s);
      s.pendingTrade = { proposer: 0, give: { wood: 1 }, get: { ore: 1 }, responders: [1, 2], currentResponder: 0 };
    });
    panel(state);
    expect(screen.getByText('⏳ Trade proposed — waiting for responses…')).toBeTruthy();
    expect(screen.queryByRole('button')).toBeNull();
  });

  it.each([
    [1, false, '1 free route left — click Road then a glowing midway.'],
    [2, true, '2 free routes left — click Road or Maritime then a glowing midway.'],
  ])('writes the free-route line for %i free routes, sea %s', (freeRoads, sea, line) => {
    panel(
      withState(game, (s) =>
        Object.assign(s, { phase: 'build', currentPlayer: 0, freeRoads, expansions: { ...s.expansions, voyagers: sea } }),
      ),
    );
    expect(screen.getByText(line)).toBeTruthy();
  });

  it('guides set-up and names the picked kind on the confirm button', () => {
    const props = panel(withState(game, (s) => Object.assign(s, { phase: 'setup_road', currentPlayer: 0 })), { setupPick: { kind: 'road', id: game.edges[0].id } });
    expect(screen.getByText('Click a glowing midway to select your road. Confirm to place — click again to clear.')).toBeTruthy();
    fireEvent.click(button('Confirm road'));
    expect(props.onConfirmSetup).toHaveBeenCalled();
  });

  it('shows only the message while a bot plays', () => {
    const bot = game.players.findIndex((p) => p.isBot);
    panel(withState(game, (s) => Object.assign(s, { currentPlayer: bot, message: 'Bob is thinking' })));
    expect(screen.getByText('Bob is thinking')).toBeTruthy();
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('ActionCardHand', () => {
  const hand = (s: GameState) => {
    s.currentPlayer = 0;
    s.phase = 'roll';
    s.players[0].devCards = [
      { type: 'guard', canPlay: true, isNew: false },
      { type: 'guard', canPlay: false, isNew: true },
    ];
  };

  it('offers a play button on every card of a playable type, new ones included', () => {
    const onPlay = vi.fn();
    render(<ActionCardHand state={withState(game, hand)} onPlayAction={onPlay} playableTypes={new Set(['guard'])} />);
    const plays = screen.getAllByRole('button', { name: 'Play Guard' });
    expect(plays).toHaveLength(2);
    expect(screen.getByText('new — play next turn')).toBeTruthy();
    fireEvent.click(plays[0]);
    expect(onPlay).toHaveBeenCalledWith('guard');
  });

  it('shows a viewer its hand without play buttons when it is not its turn', () => {
    const state = withState(game, (s) => {
      hand(s);
      s.players[1].devCards = s.players[0].devCards;
    });
    render(<ActionCardHand state={state} playerId={1} onPlayAction={vi.fn()} playableTypes={new Set(['guard'])} />);
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('lists played guards for a player without cards', () => {
    const state = withState(game, (s) => void (s.players[0].guardsUsed = 2));
    render(<ActionCardHand state={state} playerId={0} onPlayAction={vi.fn()} playableTypes={new Set()} />);
    expect(screen.getByText('No cards in hand.')).toBeTruthy();
    expect(screen.getByText(/Guards played: 2/)).toBeTruthy();
  });
});

describe('player panels', () => {
  it('orders humans first in turn order, then bots', () => {
    const state = withState(game, (s) => {
      s.players.push(structuredClone({ ...s.players[1], id: 3, isBot: false, name: 'Dee' }));
      s.players[0].isBot = true;
      s.players[3].isBot = true;
      s.players[2].isBot = false;
      s.players[1].isBot = false;
      s.turnOrder = [2, 0, 3, 1];
    });
    expect(playerOrder(state)).toEqual([2, 1, 0, 3]);
  });

  it('shows hidden victory cards only with the own hand and after the game', () => {
    const points = { visible: 3, full: 5 };
    const { rerender } = render(<PlayerCard state={game} pid={1} points={points} />);
    expect(screen.getByTestId('vp-1').textContent).toBe('3');
    rerender(<PlayerCard state={game} pid={1} points={points} forceShowHand />);
    expect(screen.getByTestId('vp-1').textContent).toBe('5');
    rerender(<PlayerCard state={withState(game, (s) => void (s.phase = 'gameover'))} pid={1} points={points} />);
    expect(screen.getByTestId('vp-1').textContent).toBe('5');
  });

  it('shows every human hand on this device and only the viewer hand on a LAN screen', () => {
    render(<PlayerList state={game} />);
    expect(screen.getByTestId('hand-0')).toBeTruthy();
    expect(screen.queryByTestId('hand-1')).toBeNull();
    cleanup();
    render(<PlayerList state={game} viewerPlayerId={1} />);
    expect(screen.queryByTestId('hand-0')).toBeNull();
    expect(screen.getByTestId('hand-1')).toBeTruthy();
  });

  // Ann (0) is the person, Bob (1) and Cy (2) are bots.
  it.each<[string, { current: number; bots: boolean; fitWhole: boolean }, string | null, boolean]>([
    ["a person's turn with bots to come: the list keeps the line's room", { current: 0, bots: true, fitWhole: true }, null, true],
    ["a bot's turn: the bot's card has the line, the list no room", { current: 1, bots: true, fitWhole: true }, 'player-card-1', false],
    ['no bot in the game: no room', { current: 0, bots: false, fitWhole: true }, null, false],
    ['a list that scrolls: no room', { current: 0, bots: true, fitWhole: false }, null, false],
  ])('the bot thinking line: %s', (_what, { current, bots, fitWhole }, thinkingCard, room) => {
    const state = withState(game, (s) => {
      s.currentPlayer = current;
      if (!bots) s.players.forEach((p) => (p.isBot = false));
    });
    render(<PlayerList state={state} fitWhole={fitWhole} />);
    const shown = screen.queryAllByText('thinking…').filter((line) => !line.classList.contains('invisible'));
    expect(shown.map((line) => line.closest('[data-testid^="player-card-"]')?.getAttribute('data-testid'))).toEqual(thinkingCard ? [thinkingCard] : []);
    const kept = screen.queryByTestId('thinking-room');
    expect(kept !== null).toBe(room);
    // The room is the line itself, unseen, so that both take the same height.
    if (kept) expect(kept.textContent).toBe('thinking…');
  });

  it('writes an unlimited bank as ∞', () => {
    render(<PlayerList state={withState(game, (s) => void (s.unlimitedBank = true))} />);
    expect(screen.getByTestId('bank').textContent).toBe('🌲∞🧱∞🐑∞🌾∞⛰️∞');
  });

  it.each([
    [{ wood: 1, brick: 1, sheep: 1, grain: 1 }, false, '🌲1 🧱1 🐑1 🌾1'],
    [{ oil: 2, wood: 1, sheep: 2 }, true, '🛢️2🌲1🐑2'],
  ])('CostChip %j', (cost, module, text) => {
    render(<CostChip cost={cost} module={module} />);
    expect(screen.getByTestId('cost-chip').textContent).toBe(text);
  });
});

describe('player card rows of the expansions', () => {
  const off = { voyagers: false, citiesGuards: false, lakesMarkets: false, empires: false, empiresMaritime: false, empiresRubbleClear: false, empiresShoreChoice: false, waterSteam: false };
  const unitAt = (id: string, kind: 'army' | 'fleet', owner = 0) => ({ id, owner, kind, vertexId: null, edgeId: null, movedThisTurn: false });
  it.each<[string, Partial<GameState['expansions']>, (s: GameState) => void, string[], string[]]>([
    [
      'Cities & Guards: commodities, tracks and guard pieces',
      { citiesGuards: true },
      (s) => Object.assign(s.players[0], { commodities: { paper: 2, coin: 1 }, improvements: { politics: 3 }, pieces: { ...s.players[0].pieces, guards: 4 } }),
      ['📜2🧵0🪙1', '⚖️0🏛️3🔬0', '⚔️ 4'],
      ['🐟', 'forces'],
    ],
    ['Cities & Guards before any commodity', { citiesGuards: true }, (s) => Object.assign(s.players[0], { commodities: undefined, improvements: undefined }), [], ['📜', '⚖️']],
    ['Lakes & Markets: the catch for everyone', { lakesMarkets: true }, (s) => void (s.players[0].fish = 3), ['🐟3'], ['maritime']],
    ['Water & Steam alone: fish and the maritime line once', { waterSteam: true }, () => {}, ['🐟0', '🚢 '], []],
    ['Empires without units', { empires: true }, (s) => void (s.players[0].forces = 3), ['🪖 forces 3'], ['·', '🐟']],
    ['Empires with armies, no fleets option', { empires: true }, (s) => Object.assign(s, { units: [unitAt('a', 'army'), unitAt('b', 'army'), unitAt('c', 'army', 1)] }), ['🪖 forces 0 · 2A'], ['/']],
    [
      'Empires with fleets',
      { empires: true, empiresMaritime: true },
      (s) => Object.assign(s, { units: [unitAt('a', 'army'), unitAt('b', 'army'), unitAt('f', 'fleet')] }) && (s.players[0].forces = 3),
      ['🪖 forces 3 · 2A/1F'],
      [],
    ],
  ])('%s', (_name, on, change, shown, hidden) => {
    const state = withState(game, (s) => {
      s.expansions = { ...off, ...on };
      change(s);
    });
    render(<PlayerCard state={state} pid={0} points={{ visible: 0, full: 0 }} />);
    const text = screen.getByTestId('player-card-0').textContent!;
    for (const part of shown) expect(text).toContain(part);
    for (const part of hidden) expect(text).not.toContain(part);
  });

  it('counts maritime pieces twice with Voyagers and once with Water & Steam alone', () => {
    const count = (on: Partial<GameState['expansions']>) => {
      const state = withState(game, (s) => {
        s.expansions = { ...off, ...on };
        s.players[0].pieces.maritime = 5;
      });
      render(<PlayerCard state={state} pid={0} points={{ visible: 0, full: 0 }} />);
      const n = (screen.getByTestId('player-card-0').textContent!.match(/🚢 5/g) ?? []).length;
      cleanup();
      return n;
    };
    expect(count({ voyagers: true })).toBe(2);
    expect(count({ waterSteam: true })).toBe(1);
  });
});
