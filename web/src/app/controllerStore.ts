import type { DbReply, MatchRecord, NewUserFields, StatsDelta, UserRecord } from '../db/DbClient';
import { errorText } from '../db/transport';
import { readJoinLink, type JoinLink } from '../lan/joinLink';
import type { Seat } from '../setup/seats';
import { catalogue } from '../engine/catalogue';
import { BotDriver } from './botDriver';
import { realClock, type Clock } from '../platform/clock';
import type { GameState } from '../engine/gameState';
import { initialState, viewerPlayer, type AppMode, type ControllerState, type CustomBoardStep, type SaveKind } from './controllerState';
import type { Game, GameEngine } from './gameEngine';
import { LanRoles, lanClientLink, type LanLink, type RoomFields, type RoomView } from './lanRoles';
import type { RoomSession } from './lanRoom';
import { ObservableState } from './observableState';
import { driveBots } from './reactions/driveBots';
import { noticeFollowsScreen } from './reactions/noticeFollowsScreen';
import { FinishedGameRecorder } from './reactions/recordFinishedGames';
import { releaseReplacedGame } from './reactions/releaseReplacedGame';

// How many players place how many starting towns in the step's game (the
// engine's default when the options name none, as game creation does).
export function seatedTowns(step: CustomBoardStep): { playerCount: number; startingTowns: number } {
  const towns = step.options.startingTowns;
  return { playerCount: step.players.length, startingTowns: typeof towns === 'number' ? towns : catalogue().defaultStartingTowns };
}

export function joinLinkQuestion(link: JoinLink): string {
  return `Join WiFi room ${link.code} on ${link.host}:${link.port}?\n\nYour player name and password are sent to that PC.`;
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
  private readonly cell = new ObservableState<ControllerState>(initialState);
  private readonly engine: GameEngine;
  private readonly store: ControllerStoreClient;
  private readonly lan: LanRoles;
  private readonly joinLink: () => JoinLink | null;
  private joinLinkUsed = false;
  private readonly confirm: (question: string) => boolean;
  private readonly randomId: () => string | undefined;
  private readonly now: () => number;
  private readonly bots: BotDriver;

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
        setRoom: (change, view) => this.setRoom(change, view),
        commitState: (game) => this.commitState(game),
        engine: deps.engine,
        loginOrCreateUser: (fields) => this.store.loginOrCreateUser(fields),
      },
      deps.lan ?? lanClientLink,
      clock,
    );
    // What follows from every change of the state, in this order.
    this.cell.react(noticeFollowsScreen((change) => this.set(change)));
    this.cell.react(driveBots(this.bots));
    this.cell.react(releaseReplacedGame(deps.engine));
    this.cell.react(new FinishedGameRecorder(this.cell, deps.store).reaction);
  }

  // ---- the observable store ----

  private get state(): ControllerState {
    return this.cell.get();
  }

  getState = (): ControllerState => this.cell.get();

  subscribe = (listener: () => void): (() => void) => this.cell.subscribe(listener);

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
      this.cell.forget({ game: null });
      this.engine.release(game);
    }
  }

  private set(change: Partial<ControllerState>): void {
    this.cell.set(change);
  }

  // The LAN roles' one way in: the room's own fields, and what the room
  // shows of the rest (its lobby on the set-up screen, or its game).
  private setRoom(change: Partial<RoomFields>, view?: RoomView): void {
    if (view === undefined) this.set(change);
    else if (view === 'lobby') this.set({ ...change, setupOpen: true });
    else if (view === 'noLobby') this.set({ ...change, setupOpen: false });
    else if (view === 'ended') this.set({ ...change, game: null, setupOpen: false });
    else this.set({ ...change, game: view.game, setupOpen: false });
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
}
