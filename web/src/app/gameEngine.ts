import { callEngine, engine } from '../engine/engine';

// The parts of a game document that the controller and the bot driver read.
// The rest travels untouched (saves, room posts, views).
export interface PlayerState {
  id: number;
  name: string;
  isBot: boolean;
  brennixUserId?: unknown;
  resources?: Record<string, number>;
  [key: string]: unknown;
}

export interface PendingTrade {
  proposer: number;
  give: Record<string, number>;
  get: Record<string, number>;
  responders: number[];
  currentResponder: number;
}

export interface GameState {
  phase: string;
  currentPlayer: number;
  setupIndex?: number;
  players: PlayerState[];
  winner?: number | null;
  pendingTrade?: PendingTrade | null;
  pendingGoldChoice?: { queue: number[] } | null;
  autoDeclineTrades?: boolean;
  brennixMatchId?: string;
  brennixUserId?: unknown;
  brennixSaveName?: string;
  [key: string]: unknown;
}

// One kept engine state: its handle, its revision (equal for states the
// engine reports as unchanged) and the document the views draw.
export interface Game {
  readonly handle: number;
  readonly revision: number;
  readonly state: GameState;
}

// A bot's next move in the bots' own vocabulary.
export interface BotCommand {
  type: string;
  [field: string]: unknown;
}

// What the controller needs from the engine. The real one works on the
// module's kept states; tests may swap single operations.
export interface GameEngine {
  create(players: unknown[], options: Record<string, unknown>): Game;
  // A state that came from outside (a save); null when the engine refuses it.
  load(state: unknown): Game | null;
  // A new state: the game's document with these members set.
  withFields(game: Game, fields: Partial<GameState>): Game;
  applyAction(game: Game, type: string, payload: Record<string, unknown>): Game;
  release(game: Game): void;
  bots: BotEngine;
}

// The bots' side of the engine. Each member answers null when the engine
// does not offer that operation, so the driver waits instead of guessing.
export interface BotEngine {
  decide(game: Game): BotCommand | null;
  apply(game: Game, command: BotCommand): Game | null;
  goldPick(game: Game, player: number): string | null;
  resolveGold(game: Game, player: number, resource: string): Game | null;
  acceptsTrade(game: Game, responder: number): boolean | null;
  respondTrade(game: Game, accept: boolean): Game | null;
}

function offers(name: string): boolean {
  return typeof engine()[name] === 'function';
}

function failure(what: string): Error {
  const reason = callEngine<string>('lastError');
  return new Error(reason ? `${what}: ${reason}` : what);
}

function wrap(handle: number): Game {
  const text = callEngine<string>('stateJson', handle);
  return {
    handle,
    revision: callEngine<number>('stateRevision', handle),
    state: JSON.parse(text) as GameState,
  };
}

// Runs a handle operation when the engine offers it; null otherwise or when
// it fails (the game then stays as it was).
function handleOp(name: string, ...args: unknown[]): Game | null {
  if (!offers(name)) return null;
  const handle = callEngine<number>(name, ...args);
  return handle ? wrap(handle) : null;
}

export const moduleBots: BotEngine = {
  decide(game) {
    if (!offers('decideBotCommandAt')) return null;
    const text = callEngine<string>('decideBotCommandAt', game.handle);
    const command = JSON.parse(text) as BotCommand | { error: string } | null;
    if (!command || typeof (command as BotCommand).type !== 'string') return null;
    return command as BotCommand;
  },
  apply: (game, command) => handleOp('applyBotCommandAt', game.handle, JSON.stringify(command)),
  goldPick(game, player) {
    if (!offers('leastHeldResourceAt')) return null;
    return callEngine<string>('leastHeldResourceAt', game.handle, player) || null;
  },
  resolveGold: (game, player, resource) => handleOp('resolveGoldChoiceOpAt', game.handle, player, resource),
  acceptsTrade(game, responder) {
    if (!offers('botAcceptsTradeAt')) return null;
    return callEngine<boolean>('botAcceptsTradeAt', game.handle, responder);
  },
  respondTrade: (game, accept) => handleOp('respondTradeOpAt', game.handle, accept),
};

export const moduleEngine: GameEngine = {
  create(players, options) {
    const handle = callEngine<number>('createGameState', JSON.stringify(players), JSON.stringify(options));
    if (!handle) throw failure('The game could not be created');
    return wrap(handle);
  },
  load(state) {
    const handle = callEngine<number>('loadState', typeof state === 'string' ? state : JSON.stringify(state));
    return handle ? wrap(handle) : null;
  },
  withFields(game, fields) {
    const handle = callEngine<number>('loadState', JSON.stringify({ ...game.state, ...fields }));
    if (!handle) throw failure('The game could not be updated');
    return wrap(handle);
  },
  applyAction(game, type, payload) {
    return handleOp('applyGameActionAt', game.handle, type, JSON.stringify(payload)) ?? game;
  },
  release(game) {
    callEngine('releaseState', game.handle);
  },
  bots: moduleBots,
};
