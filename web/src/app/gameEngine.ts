import { askAt, bindStateHandle, unbindStateHandle } from '../engine/askEngine';
import { engine, type RawEngine } from '../engine/engine';
import type { GameState } from '../engine/gameState';
import { applyStateChanges, type StateChange } from '../engine/stateChanges';

// Who releases a handle: a `Game` returned by this engine belongs to its
// caller until it is released or handed to the controller, which holds at
// most one (its running game) and releases it when the game is replaced,
// left or the controller is disposed. While a game is held, the views' own
// engine questions go to its handle (lent through askEngine for its state
// object), and the loan ends before the handle is released.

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
  // Whether that player may send that action now (a LAN host's test of a
  // guest's action).
  canActorSend(game: Game, type: string, payload: Record<string, unknown>, actor: number): boolean;
  // A guest's copy of the host's state (`text`, when given, is that state's
  // own text, read instead of writing the document out again), built from
  // its changes to the one before so the views redraw only what changed;
  // the game before when nothing changed. Null when the engine refuses it.
  mirror(state: unknown, previous: Game | null, text?: string | null): Game | null;
  release(game: Game): void;
  bots: BotEngine;
}

// The bots' side of the engine. An operation answers null when the engine
// could not carry it out, so the driver waits instead of guessing.
export interface BotEngine {
  decide(game: Game): BotCommand | null;
  apply(game: Game, command: BotCommand): Game | null;
  goldPick(game: Game, player: number): string | null;
  resolveGold(game: Game, player: number, resource: string): Game | null;
  acceptsTrade(game: Game, responder: number): boolean | null;
  // A responder who is not a bot is answered no without being asked.
  declinesUnasked(game: Game): boolean;
  respondTrade(game: Game, accept: boolean): Game | null;
}

function failure(what: string): Error {
  const reason = engine().lastError();
  return new Error(reason ? `${what}: ${reason}` : what);
}

// A kept state read back as the views' document. A state that follows
// `previous` is built from the engine's changes to it, so it shares every
// unchanged record and views redraw only what changed.
function wrap(handle: number, previous?: Game, known?: unknown): Game {
  const changes = previous ? (known ?? (JSON.parse(engine().stateChanges(previous.handle, handle)) as unknown)) : null;
  const state = Array.isArray(changes)
    ? applyStateChanges(previous!.state, changes as StateChange[])
    : (JSON.parse(engine().stateJson(handle)) as GameState);
  bindStateHandle(state, handle);
  return { handle, revision: engine().stateRevision(handle), state };
}

function release(game: Game): void {
  unbindStateHandle(game.state);
  engine().releaseState(game.handle);
}

// An operation on a game: a result the engine reports as unchanged (a
// refused action) gives the same game back without reading the state again.
function gameOp(game: Game, op: (module: RawEngine) => number): Game | null {
  const handle = op(engine());
  if (!handle) return null;
  if (engine().stateRevision(handle) === game.revision) {
    engine().releaseState(handle);
    return game;
  }
  return wrap(handle, game);
}

export const moduleBots: BotEngine = {
  decide(game) {
    const command = JSON.parse(engine().decideBotCommandAt(game.handle)) as BotCommand | { error: string } | null;
    if (!command || typeof (command as BotCommand).type !== 'string') return null;
    return command as BotCommand;
  },
  apply: (game, command) => gameOp(game, (m) => m.applyBotCommandAt(game.handle, JSON.stringify(command))),
  goldPick(game, player) {
    const [answer] = askAt(game.handle, [['leastHeldResource', player]]);
    return answer || null;
  },
  resolveGold: (game, player, resource) => gameOp(game, (m) => m.resolveGoldChoiceOpAt(game.handle, player, resource)),
  // Blank text: the trade the state holds.
  acceptsTrade: (game, responder) => engine().botAcceptsTradeAt(game.handle, '', responder),
  declinesUnasked: (game) => askAt(game.handle, [['declinesTradeUnasked']])[0],
  respondTrade: (game, accept) => gameOp(game, (m) => m.respondTradeOpAt(game.handle, accept)),
};

export const moduleEngine: GameEngine = {
  create(players, options) {
    const handle = engine().createGameState(JSON.stringify(players), JSON.stringify(options));
    if (!handle) throw failure('The game could not be created');
    return wrap(handle);
  },
  load(state) {
    const handle = engine().loadState(typeof state === 'string' ? state : JSON.stringify(state));
    return handle ? wrap(handle) : null;
  },
  withFields(game, fields) {
    const handle = engine().loadState(JSON.stringify({ ...game.state, ...fields }));
    if (!handle) throw failure('The game could not be updated');
    return wrap(handle, game);
  },
  applyAction(game, type, payload) {
    return gameOp(game, (m) => m.applyGameActionAt(game.handle, type, JSON.stringify(payload))) ?? game;
  },
  canActorSend(game, type, payload, actor) {
    return askAt(game.handle, [['canActorSendAction', type, payload, actor]])[0];
  },
  mirror(state, previous, text) {
    const handle = engine().loadState(text ?? JSON.stringify(state));
    if (!handle) return null;
    if (!previous) return wrap(handle);
    // The engine compares its two kept states far faster than the page could
    // compare the documents.
    const changes = JSON.parse(engine().stateChanges(previous.handle, handle)) as unknown;
    if (Array.isArray(changes) && changes.length === 0) {
      engine().releaseState(handle);
      return previous;
    }
    return wrap(handle, previous, changes);
  },
  release,
  bots: moduleBots,
};
