import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../engine/engine';
import { BOT_GOLD_MS, BOT_MOVE_MS, BotDriver } from './botDriver';
import { FakeClock } from '../platform/fakeClock';
import { ControllerStore } from './controllerStore';
import type { GameState } from '../engine/gameState';
import { moduleEngine, type BotCommand, type BotEngine, type Game } from './gameEngine';

let revision = 0;
// A game holding only the members the driver reads.
function game(state: Partial<GameState>): Game {
  revision += 1;
  return {
    handle: revision,
    revision,
    state: {
      phase: 'build',
      currentPlayer: 0,
      players: [
        { id: 0, name: 'Ann', isBot: false, resources: { wood: 1 } },
        { id: 1, name: 'Bot A', isBot: true, resources: {} },
        { id: 2, name: 'Bot B', isBot: true, resources: {} },
      ],
      pendingTrade: null,
      pendingGoldChoice: null,
      ...state,
    } as unknown as GameState,
  };
}

// Records what the driver asked for and applied, and when.
function rig(decision: BotCommand | null = { type: 'roll' }, declinesUnasked = false) {
  const clock = new FakeClock();
  const applied: { at: number; what: string; from: Game }[] = [];
  const committed: Game[] = [];
  let decisions = 0;
  const result = (from: Game, what: string) => {
    applied.push({ at: clock.now, what, from });
    return game({});
  };
  const bots: BotEngine = {
    decide: () => {
      decisions += 1;
      return decision;
    },
    apply: (g, command) => result(g, command.type),
    goldPick: () => 'ore',
    resolveGold: (g, player, resource) => result(g, `gold ${player} ${resource}`),
    acceptsTrade: () => true,
    declinesUnasked: () => declinesUnasked,
    respondTrade: (g, accept) => result(g, accept ? 'accept' : 'decline'),
  };
  const driver = new BotDriver(bots, (g) => committed.push(g), clock);
  return { clock, driver, applied, committed, decisions: () => decisions };
}

const owner = (g: Game | null, battleOpen = false) => ({ game: g, owner: true, battleOpen });

describe('the bot turn', () => {
  it('moves 750 ms after the last change of the game, restarting on every change', () => {
    const { clock, driver, applied, committed } = rig();
    const first = game({ currentPlayer: 1 });
    driver.update(owner(first));
    clock.advance(749);
    expect(applied).toEqual([]);
    const changed = game({ currentPlayer: 1 });
    driver.update(owner(changed));
    clock.advance(749);
    expect(applied).toEqual([]);
    clock.advance(1);
    expect(applied.map(({ at, what, from }) => [at, what, from])).toEqual([[749 + 750, 'roll', changed]]);
    expect(committed).toHaveLength(1);
  });

  it('is not cancelled by a change of the controller that leaves the game alone', () => {
    const { clock, driver, applied, decisions } = rig();
    const g = game({ currentPlayer: 1 });
    driver.update(owner(g));
    clock.advance(400);
    driver.update(owner({ ...g, handle: 999 }));
    clock.advance(350);
    expect(applied.map((a) => a.at)).toEqual([750]);
    expect(decisions()).toBe(1);
  });

  it('waits while the battle window is open and moves 750 ms after it closes', () => {
    const { clock, driver, applied } = rig();
    const g = game({ currentPlayer: 1 });
    driver.update(owner(g, true));
    clock.advance(5000);
    expect(applied).toEqual([]);
    driver.update(owner(g, false));
    clock.advance(750);
    expect(applied.map((a) => a.at)).toEqual([5750]);
  });

  it.each([
    ['a human seat', { currentPlayer: 0 }],
    ['the game is over', { currentPlayer: 1, phase: 'gameover' }],
    ['a discard is owed', { currentPlayer: 1, phase: 'discard' }],
    ['a gold choice is owed', { currentPlayer: 1, phase: 'choose_gold' }],
    ['a gold choice is pending', { currentPlayer: 1, pendingGoldChoice: { queue: [0] } }],
    [
      'a trade offer is pending',
      { currentPlayer: 1, pendingTrade: { proposer: 1, give: {}, get: { wood: 1 }, responders: [0], currentResponder: 0 } },
    ],
  ])('does not move when %s', (_case, state) => {
    const { clock, driver, applied } = rig();
    driver.update(owner(game(state as Partial<GameState>)));
    clock.advance(10_000);
    expect(applied.filter((a) => a.what === 'roll')).toEqual([]);
  });

  it('never moves on a device that does not own the game', () => {
    const { clock, driver, applied, decisions } = rig();
    driver.update({ game: game({ currentPlayer: 1 }), owner: false, battleOpen: false });
    driver.update({ game: game({ phase: 'choose_gold', pendingGoldChoice: { queue: [1] } }), owner: false, battleOpen: false });
    clock.advance(10_000);
    expect(applied).toEqual([]);
    expect(decisions()).toBe(0);
  });

  it('waits for the next change when the bots find no command', () => {
    const { clock, driver, applied, decisions } = rig(null);
    driver.update(owner(game({ currentPlayer: 1 })));
    clock.advance(10_000);
    expect(driver.pending()).toEqual([]);
    expect(applied).toEqual([]);
    expect(decisions()).toBe(1);
  });

  it('stops every pending move when disposed', () => {
    const { clock, driver, applied } = rig();
    driver.update(owner(game({ currentPlayer: 1, phase: 'choose_gold', pendingGoldChoice: { queue: [2] } })));
    driver.dispose();
    clock.advance(10_000);
    expect(applied).toEqual([]);
  });
});

describe('expansion commands', () => {
  it.each([
    { type: 'placeArmy', vertexId: 'v', edgeId: null },
    { type: 'placeFleet', vertexId: null, edgeId: 'e' },
    { type: 'moveUnit', unitId: 'u', vertexId: 'v', edgeId: null },
    { type: 'attackStructure', unitId: 'u', vertexId: 'v' },
    { type: 'attackUnit', unitId: 'u', targetUnitId: 'w' },
    { type: 'destroyMidway', unitId: 'u', edgeId: 'e' },
    { type: 'conquerMidway', unitId: 'u', edgeId: 'e' },
    { type: 'playProgress', cardIndex: 0 },
    { type: 'buyImprovement', trackId: 'trade' },
    { type: 'placeGuard', vertexId: 'v' },
    { type: 'activateGuard', vertexId: 'v' },
    { type: 'tradeFish', benefitType: 'road' },
    { type: 'tradeFishResource', resource: 'ore' },
  ] as BotCommand[])('applies $type 750 ms after the last change', (command) => {
    const { clock, driver, applied, committed } = rig(command);
    driver.update(owner(game({ currentPlayer: 1 })));
    clock.advance(BOT_MOVE_MS - 1);
    expect(applied).toEqual([]);
    clock.advance(1);
    expect(applied.map((a) => [a.at, a.what])).toEqual([[BOT_MOVE_MS, command.type]]);
    expect(committed).toHaveLength(1);
  });

  it("applies a bot's gold pick 550 ms after the last change, not the turn's command", () => {
    const { clock, driver, applied } = rig({ type: 'placeArmy', vertexId: 'v', edgeId: null });
    driver.update(owner(game({ currentPlayer: 1, phase: 'choose_gold', pendingGoldChoice: { queue: [1] } })));
    clock.advance(BOT_GOLD_MS - 1);
    expect(applied).toEqual([]);
    clock.advance(1);
    expect(applied.map((a) => [a.at, a.what])).toEqual([[BOT_GOLD_MS, 'gold 1 ore']]);
  });
});

describe('gold choices and trade answers', () => {
  it('serves only the first bot of the gold queue, after 550 ms', () => {
    const { clock, driver, applied } = rig();
    driver.update(owner(game({ phase: 'choose_gold', pendingGoldChoice: { queue: [2, 1] } })));
    clock.advance(550);
    expect(applied.map((a) => [a.at, a.what])).toEqual([[550, 'gold 2 ore']]);

    const humanFirst = rig();
    humanFirst.driver.update(owner(game({ phase: 'choose_gold', pendingGoldChoice: { queue: [0, 1] } })));
    humanFirst.clock.advance(10_000);
    expect(humanFirst.applied).toEqual([]);
  });

  const offer = (responder: number, get: Record<string, number>) => ({
    proposer: 1,
    give: { ore: 1 },
    get,
    responders: [2, responder],
    currentResponder: 1,
  });

  it.each([
    ['a bot answers by its own judgement after 900 ms', offer(2, { wood: 5 }), true, [[900, 'accept']]],
    ['a human the engine declines for unasked is declined for after 600 ms', offer(0, { wood: 2 }), true, [[600, 'decline']]],
    ['a human the engine leaves the answer to answers for themselves', offer(0, { wood: 1 }), false, []],
  ])('%s', (_case, pendingTrade, declines, expected) => {
    const { clock, driver, applied } = rig(undefined, declines);
    driver.update(owner(game({ currentPlayer: 1, pendingTrade })));
    clock.advance(5000);
    expect(applied.map((a) => [a.at, a.what])).toEqual(expected);
  });
});

// The same driver with the real engine module deciding and applying the moves.
describe('bots of the real engine', () => {
  beforeAll(async () => {
    await loadEngine();
  });

  const botSeats = [
    { name: 'Bot X', isBot: true },
    { name: 'Bot A', isBot: true },
    { name: 'Bot B', isBot: true },
  ];

  function botGame() {
    const clock = new FakeClock();
    const store = {
      ensureDatabase: async () => ({ ok: true }),
      saveMatch: async () => ({ ok: true }),
      listOpenMatches: async () => [],
      deleteMatch: async () => ({ ok: true }),
      recordFinishedMatch: async () => ({ ok: true }),
      loginOrCreateUser: async () => ({ ok: false }),
    };
    const c = new ControllerStore({ engine: moduleEngine, store, clock, randomId: () => 'bots-1' });
    c.onLoggedIn({ userid: 1, name: 'watcher', first_name: '', last_name: '', stats: undefined } as never, 'pw');
    c.chooseMode('device');
    c.newGame();
    c.startGame(botSeats, { radius: 2, vpTarget: 5 });
    return { c, clock };
  }

  // Steps the clock one bot pause at a time until the game reaches a phase.
  function runUntil(c: ControllerStore, clock: FakeClock, done: (state: GameState) => boolean, limit = 200) {
    const seen: { phase: string; player: number; at: number }[] = [];
    for (let step = 0; step < limit && !done(c.getState().game!.state); step += 1) {
      const before = c.getState().game!.revision;
      clock.advance(BOT_MOVE_MS - 1);
      expect(c.getState().game!.revision, 'no bot moves before its pause is over').toBe(before);
      clock.advance(1);
      const state = c.getState().game!.state;
      expect(c.getState().game!.revision, `a bot moved 750 ms after ${seen.at(-1)?.phase ?? 'the start'}`).not.toBe(before);
      seen.push({ phase: state.phase, player: state.currentPlayer, at: clock.now });
    }
    return seen;
  }

  it('plays a bot-only game through set-up to rolling, one move per pause', () => {
    const { c, clock } = botGame();
    expect(c.getState().game!.state.phase).toBe('setup_town');
    const seen = runUntil(c, clock, (s) => s.phase === 'roll');
    const state = c.getState().game!.state;
    expect(state.phase).toBe('roll');
    // Two rounds of a town and a road for each of the three bots.
    expect(seen.filter((s) => s.phase === 'setup_road')).toHaveLength(6);
    expect(seen).toHaveLength(12);
    for (const player of state.players) {
      expect(state.vertices.filter((v) => v.owner === player.id && v.type === 'town')).toHaveLength(2);
      expect(state.edges.filter((e) => e.owner === player.id)).toHaveLength(2);
    }
    // And the bot whose turn it is rolls after the next pause.
    clock.advance(BOT_MOVE_MS);
    expect(c.getState().game!.state.phase).not.toBe('roll');
    expect(c.getState().game!.state.dice.some((d) => d > 0)).toBe(true);
    c.dispose();
  });

  // A bot-only game after set-up, with one seat turned human, so that a
  // pending trade or gold choice can be owed to someone who is not a bot.
  function rollingWithHuman() {
    const { c, clock } = botGame();
    runUntil(c, clock, (s) => s.phase === 'roll');
    const game = c.getState().game!;
    const current = game.state.currentPlayer;
    const human = (current + 1) % 3;
    const players = game.state.players.map((p) => (p.id === human ? { ...p, isBot: false, resources: { ...p.resources, wood: 2 } } : p));
    return { c, clock, game, current, human, players };
  }

  it.each([
    ['a trade offer waits for a human who can pay', (current: number, human: number) => ({
      pendingTrade: { proposer: current, give: { ore: 1 }, get: { wood: 1 }, responders: [human], currentResponder: 0 },
    })],
    ['a gold choice waits for a human', (_current: number, human: number) => ({ pendingGoldChoice: { queue: [human] } })],
  ])('the bot whose turn it is does not move while %s', (_case, pending) => {
    const { c, clock, game, current, human, players } = rollingWithHuman();
    const held = moduleEngine.withFields(game, { players, ...pending(current, human) } as Partial<GameState>);
    c.commitState(held);
    clock.advance(10_000);
    expect(c.getState().game!.revision).toBe(held.revision);
    expect(c.getState().game!.state.phase).toBe('roll');

    // With nothing pending, the same bot rolls after its pause.
    c.commitState(moduleEngine.withFields(c.getState().game!, { pendingTrade: null, pendingGoldChoice: null }));
    clock.advance(BOT_MOVE_MS);
    expect(c.getState().game!.state.phase).not.toBe('roll');
    c.dispose();
  });

  it('moves no bot on a device that does not own the game', () => {
    const clock = new FakeClock();
    const committed: Game[] = [];
    const driver = new BotDriver(moduleEngine.bots, (g) => committed.push(g), clock);
    const game = moduleEngine.create(botSeats, { radius: 2 });
    driver.update({ game, owner: false, battleOpen: false });
    clock.advance(10_000);
    expect(committed).toEqual([]);
    // The same game on its owner's device: the first bot places its town.
    driver.update({ game, owner: true, battleOpen: false });
    clock.advance(BOT_MOVE_MS);
    expect(committed).toHaveLength(1);
    expect(committed[0].state.vertices.filter((v) => v.owner !== null)).toHaveLength(1);
    driver.dispose();
    for (const g of [game, ...committed]) moduleEngine.release(g);
  });

  it('plays a bot-only game with all five expansions to its end', () => {
    const clock = new FakeClock();
    let game = moduleEngine.create(
      botSeats.map((seat, i) => ({ ...seat, botAggression: [4, 1, 3][i] })),
      {
        radius: 2,
        vpTarget: 10,
        expansions: { voyagers: true, citiesGuards: true, lakesMarkets: true, empires: true, empiresMaritime: true, waterSteam: true },
      },
    );
    // Each state is released once the next one is in place, as the controller does.
    const driver = new BotDriver(moduleEngine.bots, (next) => {
      const previous = game;
      game = next;
      driver.update({ game: next, owner: true, battleOpen: false });
      moduleEngine.release(previous);
    }, clock);
    driver.update({ game, owner: true, battleOpen: false });
    for (let step = 0; step < 20_000 && game.state.phase !== 'gameover'; step += 1) {
      clock.advance(1000);
    }
    expect(game.state.phase, game.state.log.slice(-5).join(' / ')).toBe('gameover');
    driver.dispose();
    moduleEngine.release(game);
  });
});
