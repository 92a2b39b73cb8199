import type { DbReply, MatchRecord, NewUserFields, StatsDelta, UserRecord } from '../db/DbClient';
import { errorText } from '../db/transport';
import { readJoinLink, type JoinLink } from '../lan/joinLink';
import type { Seat } from '../setup/seats';
import { catalogue } from '../engine/catalogue';
import { BotDriver } from './botDriver';
import { realClock, type Clock } from '../platform/clock';
import type { GameState, PlayerId } from '../engine/gameState';
import type { Game, GameEngine } from './gameEngine';
import { LanRoles, lanClientLink, type JoinRequest, type LanLink } from './lanRoles';
import { viewerPlayerId, type RoomSession } from './lanRoom';

export type { RoomSession } from './lanRoom';

export type AppMode = 'device' | 'wifi';

// The logged-in player; the typed password stays in memory for a LAN join.
export interface UserSession extends UserRecord {
  password: string;
}

export interface CustomBoardStep {
  players: unknown[];
  radius: number;
  options: Record<string, unknown>;
}

// How many players place how many starting towns in the step's game (the
// engine's default when the options name none, as game creation does).
export function seatedTowns(step: CustomBoardStep): { playerCount: number; startingTowns: number } {
  const towns = step.options.startingTowns;
  return { playerCount: step.players.length, startingTowns: typeof towns === 'number' ? towns : catalogue().defaultStartingTowns };
}

export type SaveKind = 'stay' | 'quit';

export interface SaveDialog {
  kind: SaveKind;
  name: string;
  saves: MatchRecord[];
  error: string;
}

export interface Notice {
  text: string;
  tone: 'info' | 'error';
  // The screen an information notice belongs to: it goes when that screen
  // is left. An error stays until it is dismissed.
  screen?: Screen;
}

export interface ControllerState {
  session: UserSession | null;
  mode: AppMode | null;
  setupOpen: boolean;
  game: Game | null;
  customBoardStep: CustomBoardStep | null;
  saveDialog: SaveDialog | null;
  battle: unknown;
  room: RoomSession | null;
  notice: Notice | null;
  joinRequest: JoinRequest | null;
}

export type Screen = 'login' | 'mode' | 'home' | 'boardEditor' | 'setup' | 'gameOver' | 'play';

export function joinLinkQuestion(link: JoinLink): string {
  return `Join WiFi room ${link.code} on ${link.host}:${link.port}?\n\nYour player name and password are sent to that PC.`;
}

// The first screen whose condition holds.
export function deriveScreen(state: ControllerState): Screen {
  if (!state.session) return 'login';
  if (!state.mode) return 'mode';
  if (!state.game && !state.setupOpen && !state.customBoardStep) return 'home';
  if (state.customBoardStep) return 'boardEditor';
  if (!state.game) return 'setup';
  if (state.game.state.phase === 'gameover') return 'gameOver';
  return 'play';
}

// The notice to hold after a change: a new notice belongs to the screen the
// change leads to; an information notice leaves with its screen.
function noticeOnScreen(before: Notice | null, next: ControllerState): Notice | null {
  const notice = next.notice;
  if (!notice || notice.tone === 'error') return notice;
  const screen = deriveScreen(next);
  if (notice !== before) return notice.screen === screen ? notice : { ...notice, screen };
  return notice.screen === screen ? notice : null;
}

// This screen's player: on a LAN host or guest the room's seat, else none.
export function viewerPlayer(state: ControllerState): PlayerId | null {
  if (state.mode !== 'wifi') return null;
  return viewerPlayerId(state.game?.state, state.room, state.session?.userid);
}

// Whether this screen may act for a player: with no viewer (this device)
// every player that is not a bot, else only the viewer.
export function mayActFor(game: GameState, viewer: PlayerId | null, player: PlayerId): boolean {
  if (viewer !== null) return player === viewer;
  const seat = game.players[player];
  return seat !== undefined && !seat.isBot;
}

export interface ControllerStoreClient {
  ensureDatabase(): Promise<DbReply>;
  saveMatch(userid: number, save: { gameId: string; state: unknown; title?: string }): Promise<MatchRecord | DbReply>;
  listOpenMatches(userid: number): Promise<MatchRecord[]>;
  deleteMatch(userid: number, gameId: string): Promise<DbReply>;
  recordFinishedMatch(userid: number, gameId: string, statsDelta: StatsDelta): Promise<DbReply>;
  // The host vets a joining guest's account in its own store.
  loginOrCreateUser(fields: NewUserFields): Promise<DbReply>;
}

export interface ControllerDeps {
  engine: GameEngine;
  store: ControllerStoreClient;
  lan?: LanLink;
  // The page's join link; read after each log-in until one was used.
  joinLink?: () => JoinLink | null;
  // Asks the person a yes-or-no question (the system's confirmation box).
  confirm?: (question: string) => boolean;
  clock?: Clock;
  randomId?: () => string | undefined;
  now?: () => number;
}

const initialState: ControllerState = {
  session: null,
  mode: null,
  setupOpen: false,
  game: null,
  customBoardStep: null,
  saveDialog: null,
  battle: null,
  room: null,
  notice: null,
  joinRequest: null,
};

function defaultRandomId(): string | undefined {
  return typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function' ? crypto.randomUUID() : undefined;
}

function refused(reply: unknown): string | null {
  if (reply && typeof reply === 'object' && (reply as DbReply).ok === false) {
    return (reply as DbReply).error || 'The store refused the request.';
  }
  return null;
}

// The one owner of the player, the room and the game. Every screen is drawn
// from `getState()`; callbacks and timers read the newest state through it,
// never a copy held by an earlier render.
export class ControllerStore {
  private state: ControllerState = initialState;
  private readonly listeners = new Set<() => void>();
  private readonly engine: GameEngine;
  private readonly store: ControllerStoreClient;
  private readonly lan: LanRoles;
  private readonly joinLink: () => JoinLink | null;
  private joinLinkUsed = false;
  private readonly confirm: (question: string) => boolean;
  private readonly randomId: () => string | undefined;
  private readonly now: () => number;
  private readonly bots: BotDriver;
  private recordedMatch: string | null = null;
  private recordingMatch: string | null = null;
  private recordKey = '';

  constructor(deps: ControllerDeps) {
    this.engine = deps.engine;
    this.store = deps.store;
    this.randomId = deps.randomId ?? defaultRandomId;
    this.now = deps.now ?? Date.now;
    const clock = deps.clock ?? realClock;
    this.bots = new BotDriver(deps.engine.bots, (game) => this.commitState(game), clock);
    this.joinLink = deps.joinLink ?? (() => readJoinLink());
    this.confirm = deps.confirm ?? ((question) => typeof window !== 'undefined' && window.confirm(question));
    this.lan = new LanRoles(
      {
        state: () => this.state,
        set: (change) => this.set(change),
        commitState: (game) => this.commitState(game),
        engine: deps.engine,
        loginOrCreateUser: (fields) => this.store.loginOrCreateUser(fields),
      },
      deps.lan ?? lanClientLink,
      clock,
    );
  }

  // ---- the observable store ----

  getState = (): ControllerState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  mount(): void {
    void this.store.ensureDatabase().catch(() => undefined);
  }

  // The page leaving the route: pending bot moves stop, the room's stream
  // closes and the engine drops the game it kept. The game leaves the state
  // too, so nothing can reach its released handle afterwards.
  dispose(): void {
    this.bots.dispose();
    this.lan.dispose();
    const game = this.state.game;
    if (game) {
      this.state = { ...this.state, game: null };
      this.engine.release(game);
    }
  }

  private set(change: Partial<ControllerState>): void {
    const before = this.state;
    const merged = { ...before, ...change };
    const next = { ...merged, notice: noticeOnScreen(before.notice, merged) };
    this.state = next;
    this.bots.update({ game: next.game, owner: next.room?.role !== 'guest', battleOpen: next.battle != null });
    if (before.game && before.game.handle !== next.game?.handle) this.engine.release(before.game);
    this.watchFinishedGame();
    for (const listener of this.listeners) listener();
  }

  private isGuest(): boolean {
    return this.state.room?.role === 'guest';
  }

  // ---- log-in, mode and home ----

  onLoggedIn = (user: UserRecord, password: string): void => {
    this.set({ session: { ...user, password }, mode: null });
    if (this.joinLinkUsed) return;
    const link = this.joinLink();
    if (!link) return;
    this.joinLinkUsed = true;
    this.set({ mode: 'wifi' });
    // Joining sends the login name and password to that PC: only on the person's word.
    if (this.confirm(joinLinkQuestion(link))) void this.joinRoom(link);
  };

  logout = (): void => {
    this.leaveRoom();
    this.set({ session: null, mode: null, setupOpen: false, game: null, customBoardStep: null, saveDialog: null });
  };

  chooseMode = (mode: AppMode): void => this.set({ mode });

  backToModes = (): void => {
    this.leaveRoom();
    this.set({ mode: null, setupOpen: false });
  };

  newGame = (roomName?: string): void => {
    if (this.state.mode === 'wifi') void this.hostRoom(roomName ?? '');
    else this.set({ setupOpen: true });
  };

  continueSave = async (save: MatchRecord): Promise<void> => {
    if (!save.state) return;
    if (this.state.mode === 'wifi') {
      await this.hostRoom(save.title, save);
      return;
    }
    const game = this.engine.load(save.state);
    if (!game) {
      this.set({ notice: { tone: 'error', text: 'That save could not be opened.' } });
      return;
    }
    this.set({ game, setupOpen: false });
  };

  closeSetup = (): void => {
    if (this.state.room) this.leaveRoom();
    this.set({ setupOpen: false });
  };

  dismissNotice = (): void => this.set({ notice: null });

  // ---- the LAN room ----

  hostRoom = (roomName: string, save?: MatchRecord): Promise<void> => this.lan.hostRoom(roomName, save);

  joinRoom = (target: { base: string; code: string; room?: unknown }): Promise<void> => this.lan.joinRoom(target);

  answerJoinRequest = (accept: boolean): Promise<void> => this.lan.answerJoinRequest(accept);

  // The host's set-up screen: its seat operations and every change of its
  // choices, which become the room's lobby.
  changeSeats = (seats: Seat[]): void => this.lan.changeSeats(seats);

  syncLobby = (lobby: { options: Record<string, unknown>; seats: Seat[] }): void => this.lan.syncLobby(lobby);

  leaveRoom = (reason?: string): void => this.lan.leaveRoom(reason);

  // ---- the game ----

  startGame = (players: unknown[], options: Record<string, unknown>): void => {
    if (options.boardMode === 'custom') {
      this.set({ customBoardStep: { players, radius: Number(options.radius), options } });
      return;
    }
    const game = this.stampMatch(this.engine.create(players, options));
    this.set({ game, setupOpen: false });
    this.announceToRoom(options, false);
  };

  completeBoard = (customHexes: unknown, customPorts: unknown): void => {
    const step = this.state.customBoardStep;
    if (!step) return;
    const options = { ...step.options, boardMode: 'custom', customHexes, customPorts };
    const game = this.stampMatch(this.engine.create(step.players, options));
    this.set({ game, customBoardStep: null });
    this.announceToRoom(step.options, true);
  };

  boardEditorBack = (): void => this.set({ customBoardStep: null });

  private announceToRoom(options: Record<string, unknown>, stateFirst: boolean): void {
    const room = this.state.room;
    const game = this.state.game;
    if (!room || room.role !== 'host' || !game) return;
    const playing: RoomSession = { ...room, phase: 'play', options };
    this.set({ room: playing });
    const lobby = () => void this.lan.postLobby(playing);
    const state = () => void this.lan.postState(playing, game.state);
    if (stateFirst) {
      state();
      lobby();
    } else {
      lobby();
      state();
    }
  }

  // A new state carrying this match's id and the session's player; a loaded
  // game keeps the ids it was saved with and is never stamped.
  stampMatch = (game: Game): Game => {
    const fields: Partial<GameState> = {};
    if (!game.state.brennixMatchId) fields.brennixMatchId = this.randomId() ?? `m-${this.now()}`;
    if (this.state.session) fields.brennixUserId = this.state.session.userid;
    if (Object.keys(fields).length === 0) return game;
    const stamped = this.engine.withFields(game, fields);
    this.engine.release(game);
    return stamped;
  };

  // Takes over the game it is given: a state it does not install is released.
  commitState = (game: Game | null | undefined): void => {
    const current = this.state.game;
    if (!game) return;
    if (this.isGuest()) {
      if (game !== current) this.engine.release(game);
      return;
    }
    let installed = game;
    if (current && game.handle !== current.handle && game.revision === current.revision) {
      // The engine changed nothing: keep the drawn state and its handle.
      this.engine.release(game);
      installed = current;
    }
    if (installed !== current) this.set({ game: installed });
    const room = this.state.room;
    if (room?.role === 'host' && room.hostToken && room.phase === 'play') void this.lan.postState(room, installed.state);
  };

  dispatchAction = (type: string, payload?: Record<string, unknown>): void => {
    const room = this.state.room;
    if (room?.role === 'guest') {
      this.lan.postAction(room, type, payload ?? {});
      return;
    }
    const game = this.state.game;
    if (!game) return;
    this.commitState(this.engine.applyAction(game, type, payload ?? {}));
  };

  openBattle = (record: unknown): void => this.set({ battle: record });
  closeBattle = (): void => this.set({ battle: null });

  // Stores the running game under the title. The game's own save name
  // changes only once the store has kept it, through a new state.
  saveGame = async (title: string, quitAfter: boolean): Promise<boolean> => {
    const name = title.trim();
    const { game, session } = this.state;
    const matchId = game?.state.brennixMatchId;
    if (!name || !game || !session || !matchId) return false;
    let failure: string | null;
    try {
      failure = refused(
        await this.store.saveMatch(session.userid, { gameId: matchId, state: { ...game.state, brennixSaveName: name }, title: name }),
      );
    } catch (error) {
      failure = errorText(error);
    }
    if (failure !== null) {
      const text = `The game was not saved: ${failure}`;
      const dialog = this.state.saveDialog;
      this.set({ notice: { tone: 'error', text }, saveDialog: dialog ? { ...dialog, error: text } : null });
      return false;
    }
    const latest = this.state.game;
    if (latest && latest.state.brennixMatchId === matchId && latest.state.brennixSaveName !== name) {
      this.commitState(this.engine.withFields(latest, { brennixSaveName: name }));
    }
    // After a quit the notice belongs to the screen the player lands on.
    if (quitAfter) this.leaveGame();
    this.set({ notice: { tone: 'info', text: `Saved “${name}”.` }, saveDialog: null });
    return true;
  };

  requestSave = async (kind: SaveKind): Promise<void> => {
    const { game, session } = this.state;
    if (this.isGuest() || !game || game.state.phase === 'gameover' || !session || !game.state.brennixMatchId) {
      if (kind === 'quit') this.leaveGame();
      return;
    }
    const saveName = (game.state.brennixSaveName ?? '').trim();
    if (kind === 'stay' && saveName) {
      await this.saveGame(saveName, false);
      return;
    }
    this.set({ saveDialog: { kind, name: saveName, saves: [], error: '' } });
    try {
      const saves = await this.store.listOpenMatches(session.userid);
      const dialog = this.state.saveDialog;
      if (dialog) this.set({ saveDialog: { ...dialog, saves } });
    } catch {
      // The list only helps to pick a name; the dialog works without it.
    }
  };

  setSaveName = (name: string): void => {
    const dialog = this.state.saveDialog;
    if (dialog) this.set({ saveDialog: { ...dialog, name } });
  };

  closeSaveDialog = (): void => this.set({ saveDialog: null });

  quit = (): void => {
    if (this.isGuest()) this.leaveGame();
    else void this.requestSave('quit');
  };

  // The player's saves for the play screen's load dialog, which keeps its
  // own list; a failure rejects and the dialog stays closed.
  listSaves = async (): Promise<MatchRecord[]> => {
    const session = this.state.session;
    if (!session) throw new Error('Nobody is logged in.');
    return this.store.listOpenMatches(session.userid);
  };

  // Deletes a save (the dialog asked first); true when the store said ok.
  destroySave = async (save: MatchRecord): Promise<boolean> => {
    const session = this.state.session;
    if (!session) return false;
    try {
      return (await this.store.deleteMatch(session.userid, save.game_id)).ok;
    } catch {
      return false;
    }
  };

  // The header's "Resign": a guest leaves (a bot takes its seat in the
  // host's game); a host hands its own seat to a bot and stays.
  resign = (): void => {
    const viewer = viewerPlayer(this.state);
    if (this.isGuest()) this.leaveGame();
    else if (viewer != null) this.dispatchAction('resignToBot', { playerId: viewer });
  };

  // On this device the save is installed as it is. A host seats its room
  // from the save and commits it, so the guests see the loaded game at once.
  loadSave = (save: MatchRecord): void => {
    if (!save.state) return;
    const game = this.engine.load(save.state);
    if (!game) {
      this.set({ notice: { tone: 'error', text: 'That save could not be opened.' } });
      return;
    }
    this.set({ setupOpen: false, customBoardStep: null, saveDialog: null });
    if (this.state.room?.role === 'host') {
      this.lan.hostLoadedGame(game);
      this.commitState(game);
    } else {
      this.set({ game });
    }
  };

  leaveGame = (): void => {
    const { room, game } = this.state;
    const viewer = viewerPlayer(this.state);
    if (room?.role === 'guest' && game && viewer != null) this.dispatchAction('resignToBot', { playerId: viewer });
    this.leaveRoom('Left the room.');
    this.set({ game: null, customBoardStep: null, setupOpen: false, saveDialog: null });
  };

  // ---- statistics of a finished game ----

  private watchFinishedGame(): void {
    const { game, session } = this.state;
    const key = [game?.state.phase, game?.state.brennixMatchId, game?.state.winner, session?.userid].join('|');
    if (key === this.recordKey) return;
    this.recordKey = key;
    void this.recordFinishedGame();
  }

  // Records the result once per match for the logged-in player. The match
  // counts as recorded only when the store confirmed it; a failure is shown
  // and the next evaluation (or a retry) tries again.
  recordFinishedGame = async (): Promise<void> => {
    const { game, session } = this.state;
    const matchId = game?.state.brennixMatchId;
    if (!game || !session || !matchId || game.state.phase !== 'gameover' || this.isGuest()) return;
    if (matchId === this.recordedMatch || matchId === this.recordingMatch) return;
    this.recordingMatch = matchId;
    const players = game.state.players;
    const me = players.find((p) => p.brennixUserId === session.userid) ?? players.find((p) => !p.isBot);
    const won = game.state.winner != null && me !== undefined && game.state.winner === me.id;
    const delta: StatsDelta = {
      played: true,
      win: won,
      loss: !won,
      vsBots: players.some((p) => p.isBot),
      vsHumans: players.filter((p) => !p.isBot).length > 1,
    };
    let reply: DbReply | undefined;
    let failure: string | null;
    try {
      reply = await this.store.recordFinishedMatch(session.userid, matchId, delta);
      failure = reply?.ok ? null : reply?.error || 'The store did not accept it.';
    } catch (error) {
      failure = errorText(error);
    }
    this.recordingMatch = null;
    if (failure !== null) {
      this.set({ notice: { tone: 'error', text: `The result of this game was not recorded: ${failure}` } });
      this.recordKey = '';
      return;
    }
    this.recordedMatch = matchId;
    const current = this.state.session;
    if (reply?.user && current && current.userid === session.userid) {
      this.set({ session: { ...current, ...reply.user, password: current.password } });
    }
  };
}
