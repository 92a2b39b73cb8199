// The controller's LAN room: hosting (the room, joins, guests' actions, the
// lobby) and joining (the wait for the host, the mirrored game). It is part
// of the controller and changes the controller's state only through it.
import type { DbReply, MatchRecord, NewUserFields } from '../db/DbClient';
import type { GameState } from '../engine/gameState';
import { localLanBase, rankAddresses } from '../lan/addresses';
import type { LanReply } from '../lan/http';
import { LAN_HTTP_PORT } from '../lan/ports';
import { stateTextOf, subscribeRoomEvents, type RoomEventHandlers, type RoomEventName } from '../lan/roomEvents';
import * as rooms from '../lan/rooms';
import type { NewRoom } from '../lan/rooms';
import { defaultLanSeats, type Seat } from '../setup/seats';
import type { Clock } from '../platform/clock';
import type { ControllerState, Notice } from './controllerState';
import type { Game, GameEngine } from './gameEngine';
import { lanOptionsSummary, optionsLabel } from './optionsSummary';
import {
  baseHost,
  carryGuests,
  playerOfSeat,
  publicSeats,
  seatForAccount,
  seatOfToken,
  seatsOfSavedGame,
  type RoomSession,
  type JoinRequest,
} from './lanRoom';

export const JOIN_WAIT_MS = 20_000;
// How long the host holds a join request: the guest's wait starts once the
// request has reached the host, so its own end (its stream closing) normally
// comes first; this drops a request whose guest's end never arrived.
export const JOIN_REQUEST_HOLD_MS = JOIN_WAIT_MS + 5_000;

export const LAN_TEXTS = {
  nameRoom: 'Name the room first.',
  noServer: `Could not start the LAN server (port ${LAN_HTTP_PORT}).`,
  connecting: 'Connecting to host…',
  couldNotJoin: 'Could not join.',
  waiting: 'Waiting for host to accept…',
  joinTimeout: 'Host did not accept in time (or host app did not get the join). Is the PC showing a join popup?',
  joinRefused: 'Join refused.',
  disconnected: `WiFi events disconnected. Same WiFi? Host still open? Port ${LAN_HTTP_PORT}?`,
  guestGone: 'A guest disconnected (their seat can rejoin).',
  roomClosed: 'Room closed.',
  hostClosed: 'Host closed the room.',
  declined: 'Host declined.',
  joinDeclined: 'Join declined.',
  joinFailed: 'Join failed.',
} as const;

// The host's notice when a guest gave up before its request was answered.
export const stoppedWaiting = (name: string) => `${name || 'A player'} is no longer waiting to join.`;

// The LAN client as the controller uses it; tests hand in one aimed at a
// service of their own.
export interface LanLink {
  localBase(): string;
  createLanRoom(room: NewRoom): Promise<LanReply | null>;
  checkHostReachable(base: string): Promise<{ ok: true } | { ok: false; error: string }>;
  requestJoin(base: string, code: string, body: Record<string, unknown>): Promise<LanReply>;
  postLobby(base: string, code: string, body: Record<string, unknown>): Promise<LanReply>;
  postState(base: string, code: string, body: Record<string, unknown>): Promise<LanReply>;
  postJoinResult(base: string, code: string, body: Record<string, unknown>): Promise<LanReply>;
  postAction(base: string, code: string, body: Record<string, unknown>): Promise<LanReply>;
  postClose(base: string, code: string, body: Record<string, unknown>): Promise<LanReply>;
  subscribeRoomEvents(base: string, code: string, handlers: RoomEventHandlers): () => void;
}

export const lanClientLink: LanLink = {
  localBase: localLanBase,
  createLanRoom: rooms.createLanRoom,
  checkHostReachable: rooms.checkHostReachable,
  requestJoin: rooms.requestJoin,
  postLobby: rooms.postLobby,
  postState: rooms.postState,
  postJoinResult: rooms.postJoinResult,
  postAction: rooms.postAction,
  postClose: rooms.postClose,
  subscribeRoomEvents,
};

interface JoinOutcome {
  ok?: boolean;
  error?: string;
  seatId?: string;
  room?: { seats?: Seat[]; phase?: string; roomName?: string };
}

interface PendingJoin {
  guestToken: string;
  clientId: unknown;
  settle(outcome: JoinOutcome): void;
}

// The fields of the controller's state the room owns.
export type RoomFields = Pick<ControllerState, 'room' | 'joinRequest' | 'notice'>;

// What the room shows besides its own fields: the set-up screen as its
// lobby, no lobby any more (a join that failed), nothing of the room (it
// closed: no lobby and no game), or the room's game.
export type RoomView = 'lobby' | 'noLobby' | 'ended' | { game: Game };

// What the roles may do with the controller they belong to: read its state,
// write the room's own fields (with what the room shows, in the same
// change), and commit a game state as any move does.
export interface RoomPort {
  state(): Readonly<ControllerState>;
  setRoom(change: Partial<RoomFields>, view?: RoomView): void;
  commitState(game: Game | null): void;
  readonly engine: GameEngine;
  loginOrCreateUser(fields: NewUserFields): Promise<DbReply>;
}

const info = (text: string): Notice => ({ tone: 'info', text });
const failure = (text: string): Notice => ({ tone: 'error', text });

function message(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function gameOverPhase(state: GameState): 'over' | 'play' {
  return state.phase === 'gameover' ? 'over' : 'play';
}

export class LanRoles {
  private closeStream: (() => void) | null = null;
  private pendingJoin: PendingJoin | null = null;
  // The host's end of the pending request's wait: its guest has given up by then.
  private requestExpiry: unknown = null;
  // The guest of the request dropped last: when its stream's end comes after
  // that, there is nothing more to say.
  private droppedToken: string | null = null;

  constructor(
    private readonly controller: RoomPort,
    private readonly link: LanLink,
    private readonly clock: Clock,
  ) {}

  private get room(): RoomSession | null {
    return this.controller.state().room;
  }

  private notice(notice: Notice | null): void {
    this.controller.setRoom({ notice });
  }

  private updateRoom(change: Partial<RoomSession>): RoomSession | null {
    const room = this.room;
    if (!room) return null;
    const next = { ...room, ...change };
    this.controller.setRoom({ room: next });
    return next;
  }

  // ---- posts (not awaited; the next change posts the whole state again) ----

  private lobbyBody(room: RoomSession, extra: Record<string, unknown> = {}) {
    return {
      hostToken: room.hostToken,
      seats: publicSeats(room.seats),
      options: room.options ?? undefined,
      optionsSummary: lanOptionsSummary(room.options ?? undefined),
      phase: room.phase || 'lobby',
      ...extra,
    };
  }

  postLobby(room: RoomSession, extra?: Record<string, unknown>): Promise<LanReply> {
    return this.link.postLobby(room.base, room.code, this.lobbyBody(room, extra));
  }

  postState(room: RoomSession, state: GameState): Promise<LanReply> {
    return this.link.postState(room.base, room.code, { hostToken: room.hostToken, state, phase: gameOverPhase(state) });
  }

  postAction(room: RoomSession, type: string, payload: Record<string, unknown>): void {
    void this.link.postAction(room.base, room.code, { token: room.guestToken, name: type, args: payload });
  }

  // ---- the stream ----

  private openRoomEvents(base: string, code: string, token: string, role: 'host' | 'guest'): void {
    this.closeStream?.();
    this.closeStream = this.link.subscribeRoomEvents(base, code, {
      token,
      role,
      onEvent: (name, data, text) => (role === 'host' ? this.handleHostEvent(name, data) : this.handleGuestEvent(name, data, text)),
      onError: () => this.notice(failure(LAN_TEXTS.disconnected)),
    });
  }

  private endStream(): void {
    this.closeStream?.();
    this.closeStream = null;
  }

  dispose(): void {
    this.endStream();
    this.releaseJoinRequest();
  }

  // ---- host ----

  async hostRoom(roomName: string, save?: MatchRecord): Promise<void> {
    const session = this.controller.state().session;
    if (!session) return;
    const saved = save?.state as GameState | undefined;
    const name = roomName.trim() || (saved?.brennixSaveName ?? '').trim();
    if (!name) {
      this.notice(failure(LAN_TEXTS.nameRoom));
      return;
    }
    try {
      const host = { userid: session.userid, name: session.name };
      const seats = saved ? seatsOfSavedGame(saved, host) : defaultLanSeats(session.name, session.userid);
      const answer = (await this.link.createLanRoom({
        hostName: session.name,
        roomName: name,
        seats: publicSeats(seats),
        optionsSummary: saved ? optionsLabel(saved) : 'lobby',
      })) as (LanReply & { code?: string; hostToken?: string; addresses?: string[]; port?: number }) | null;
      if (!answer || answer.ok !== true) {
        this.notice(failure((answer && !answer.ok && answer.error) || LAN_TEXTS.noServer));
        return;
      }
      const ranked = rankAddresses(answer.addresses ?? []);
      const room: RoomSession = {
        role: 'host',
        code: answer.code!,
        hostToken: answer.hostToken!,
        base: this.link.localBase(),
        addresses: ranked.length > 0 ? ranked : [globalThis.location?.hostname].filter((h): h is string => !!h),
        port: answer.port || LAN_HTTP_PORT,
        seats,
        roomName: name,
        phase: saved ? 'play' : 'lobby',
        options: null,
      };
      this.controller.setRoom({ room, notice: null });
      this.openRoomEvents(room.base, room.code, room.hostToken!, 'host');
      if (saved) {
        const game = this.controller.engine.load(saved);
        if (!game) {
          this.notice(failure('That save could not be opened.'));
          return;
        }
        this.controller.setRoom({}, { game });
        void this.link.postState(room.base, room.code, { hostToken: room.hostToken, state: game.state, phase: 'play' });
      } else {
        this.controller.setRoom({}, 'lobby');
      }
    } catch (error) {
      this.notice(failure(`WiFi host failed: ${message(error)}`));
    }
  }

  // A save loaded while hosting: the room is seated again from it (guests
  // whose accounts still play keep their seats) and the guests see it.
  hostLoadedGame(game: Game): void {
    const { room, session } = this.controller.state();
    if (room?.role !== 'host' || !session) return;
    const seats = carryGuests(seatsOfSavedGame(game.state, { userid: session.userid, name: session.name }), room.seats);
    const next = this.updateRoom({ seats, phase: 'play' })!;
    void this.postLobby(next);
  }

  syncLobby({ options, seats }: { options: Record<string, unknown>; seats: Seat[] }): void {
    const room = this.updateRoom({ options, seats });
    if (room?.role !== 'host') return;
    void this.postLobby(room, { hostName: this.controller.state().session?.name, phase: 'lobby' });
  }

  changeSeats(seats: Seat[]): void {
    if (this.room?.role === 'host') this.updateRoom({ seats });
  }

  private handleHostEvent(name: RoomEventName, data: unknown): void {
    const room = this.room;
    if (room?.role !== 'host') return;
    const event = (data ?? {}) as Record<string, unknown>;
    switch (name) {
      case 'join-request': {
        const request = event as unknown as JoinRequest;
        this.holdJoinRequest(request);
        this.controller.setRoom({
          joinRequest: request,
          notice: info(`${request.name || 'A player'} wants to join — Accept or Decline below.`),
        });
        return;
      }
      case 'action':
        this.applyGuestAction(room, event);
        return;
      case 'guest-gone':
        if (this.pendingRequest()?.guestToken === event.token) this.dropJoinRequest();
        else if (event.token !== this.droppedToken) this.guestGone(room, event.token);
        return;
      case 'closed':
        this.notice(info(typeof event.reason === 'string' && event.reason ? event.reason : LAN_TEXTS.roomClosed));
        return;
      default:
    }
  }

  private applyGuestAction(room: RoomSession, event: Record<string, unknown>): void {
    const game = this.controller.state().game;
    const seat = seatOfToken(room.seats, event.token);
    if (!game || !seat || typeof event.name !== 'string') return;
    const actor = playerOfSeat(game.state, seat);
    const args = event.args && typeof event.args === 'object' ? (event.args as Record<string, unknown>) : {};
    if (!actor || !this.controller.engine.canActorSend(game, event.name, args, actor.id)) return;
    this.controller.commitState(this.controller.engine.applyAction(game, event.name, args));
  }

  private pendingRequest(): JoinRequest | null {
    return this.controller.state().joinRequest as JoinRequest | null;
  }

  private holdJoinRequest(request: JoinRequest): void {
    this.releaseJoinRequest();
    this.requestExpiry = this.clock.setTimeout(() => {
      if (this.pendingRequest() === request) this.dropJoinRequest();
    }, JOIN_REQUEST_HOLD_MS);
  }

  private releaseJoinRequest(): void {
    if (this.requestExpiry !== null) this.clock.clearTimeout(this.requestExpiry);
    this.requestExpiry = null;
  }

  // The request's guest stopped waiting: the popup closes and nobody is seated.
  private dropJoinRequest(): void {
    const request = this.pendingRequest();
    this.releaseJoinRequest();
    this.droppedToken = request?.guestToken ?? null;
    this.controller.setRoom({ joinRequest: null, notice: info(stoppedWaiting(request?.name ?? '')) });
  }

  private guestGone(room: RoomSession, token: unknown): void {
    const seat = seatOfToken(room.seats, token);
    const seats = room.seats.map((s) => (s === seat ? { ...s, connected: false } : s));
    const next = this.updateRoom({ seats })!;
    const game = this.controller.state().game;
    if (game && seat) {
      const player = playerOfSeat(game.state, seat);
      if (player && !player.isBot) {
        this.controller.commitState(this.controller.engine.applyAction(game, 'resignToBot', { playerId: player.id }));
      }
    } else {
      void this.postLobby(next);
    }
    this.notice(info(LAN_TEXTS.guestGone));
  }

  async answerJoinRequest(accept: boolean): Promise<void> {
    const request = this.pendingRequest();
    this.releaseJoinRequest();
    this.controller.setRoom({ joinRequest: null });
    const room = this.room;
    if (!request || room?.role !== 'host') return;
    const result = (body: Record<string, unknown>) =>
      this.link.postJoinResult(room.base, room.code, {
        hostToken: room.hostToken,
        clientId: request.clientId,
        guestToken: request.guestToken,
        seats: publicSeats(this.room?.seats ?? room.seats),
        ...body,
      });
    if (!accept) {
      void result({ ok: false, error: LAN_TEXTS.declined });
      this.notice(info(LAN_TEXTS.joinDeclined));
      return;
    }
    let account: DbReply;
    try {
      account = await this.controller.loginOrCreateUser({
        name: request.name,
        password: request.password,
        firstName: request.firstName,
        lastName: request.lastName,
      });
    } catch (error) {
      account = { ok: false, error: message(error) };
    }
    if (!account.ok || !account.user) {
      void result({ ok: false, error: account.error ?? LAN_TEXTS.joinFailed });
      this.notice(failure(account.error || LAN_TEXTS.joinFailed));
      return;
    }
    const user = account.user;
    const latest = this.room ?? room;
    const choice = seatForAccount(latest.seats, { userid: user.userid, name: user.name }, request.guestToken);
    if ('refused' in choice) {
      void result({ ok: false, error: choice.refused });
      this.notice(info(choice.refused));
      return;
    }
    // The service takes an acceptance only while the guest still waits on
    // its stream; until it has, nobody is seated and no bot hands a player back.
    const { password: _secret, ...shownUser } = user as typeof user & { password?: string };
    const taken = await result({ ok: true, user: shownUser, seatId: choice.seat.id, seats: publicSeats(choice.seats) });
    if (!taken.ok) {
      this.notice(failure(taken.error || LAN_TEXTS.joinFailed));
      return;
    }
    const game = this.controller.state().game;
    const player = game ? playerOfSeat(game.state, { id: choice.seat.id, userid: user.userid }) : undefined;
    if (game && player?.isBot) {
      this.controller.commitState(this.controller.engine.applyAction(game, 'reclaimFromBot', { playerId: player.id, name: user.name }));
    }
    const seated = this.updateRoom({ seats: choice.seats })!;
    await this.postLobby(seated);
    const running = this.controller.state().game;
    if (running) await this.postState(seated, running.state);
    this.notice(info(`${user.name} joined.`));
  }

  // ---- guest ----

  async joinRoom({ base, code }: { base: string; code: string }): Promise<void> {
    const session = this.controller.state().session;
    if (!session) return;
    try {
      this.notice(info(LAN_TEXTS.connecting));
      const reachable = await this.link.checkHostReachable(base);
      if (!reachable.ok) {
        this.notice(failure(reachable.error));
        return;
      }
      const join = (await this.link.requestJoin(base, code, {
        name: session.name,
        password: session.password ?? '',
        firstName: session.first_name,
        lastName: session.last_name,
      })) as LanReply & { guestToken?: string; clientId?: unknown };
      if (!join.ok || !join.guestToken) {
        this.notice(failure((!join.ok && join.error) || LAN_TEXTS.couldNotJoin));
        return;
      }
      const where = baseHost(base);
      const room: RoomSession = {
        role: 'guest',
        code,
        base,
        guestToken: join.guestToken,
        addresses: where ? [where.host] : [],
        port: where?.port ?? LAN_HTTP_PORT,
        seats: [],
        roomName: '',
        phase: 'lobby',
        options: null,
        seatId: null,
      };
      this.controller.setRoom({ room, notice: info(LAN_TEXTS.waiting) }, 'lobby');
      const outcome = await new Promise<JoinOutcome>((settle) => {
        const timer = this.clock.setTimeout(() => {
          if (this.pendingJoin?.guestToken === join.guestToken) {
            this.pendingJoin = null;
            settle({ ok: false, error: LAN_TEXTS.joinTimeout });
          }
        }, JOIN_WAIT_MS);
        this.pendingJoin = {
          guestToken: join.guestToken!,
          clientId: join.clientId,
          settle: (result) => {
            this.clock.clearTimeout(timer);
            this.pendingJoin = null;
            settle(result);
          },
        };
        this.openRoomEvents(base, code, join.guestToken!, 'guest');
      });
      if (this.room?.guestToken !== join.guestToken) return; // left meanwhile
      if (!outcome.ok) {
        this.endStream();
        this.controller.setRoom({ notice: failure(outcome.error || LAN_TEXTS.joinRefused), room: null }, 'noLobby');
        return;
      }
      this.notice(null);
      this.seatFromResult(outcome);
    } catch (error) {
      this.controller.setRoom({ notice: failure(`Join failed: ${message(error)}`) }, 'noLobby');
    }
  }

  private seatFromResult(result: JoinOutcome): void {
    const from = result.room ?? {};
    const room = this.room;
    if (!room) return;
    this.updateRoom({
      seatId: result.seatId ?? room.seatId,
      seats: Array.isArray(from.seats) ? from.seats : room.seats,
      phase: typeof from.phase === 'string' ? from.phase : room.phase || 'lobby',
      roomName: typeof from.roomName === 'string' ? from.roomName : room.roomName,
    });
  }

  private handleGuestEvent(name: RoomEventName, data: unknown, text?: string): void {
    const room = this.room;
    if (room?.role !== 'guest') return;
    const event = (data ?? {}) as Record<string, unknown>;
    switch (name) {
      case 'lobby': {
        if (!data) return;
        const change: Partial<RoomSession> = {
          seats: Array.isArray(event.seats) ? (event.seats as Seat[]) : room.seats,
          options: (event.options as Record<string, unknown> | null) ?? null,
          phase: typeof event.phase === 'string' ? event.phase : room.phase,
        };
        if (typeof event.roomName === 'string') change.roomName = event.roomName;
        this.updateRoom(change);
        return;
      }
      case 'state': {
        // The state's own text when the event carries it, so it is read once, by the engine.
        const stateText = text === undefined ? null : stateTextOf(text);
        if (stateText === null && (!event.state || typeof event.state !== 'object')) return;
        const game = this.controller.engine.mirror(stateText === null ? event.state : null, this.controller.state().game, stateText);
        if (!game) return;
        this.controller.setRoom({ room: { ...room, phase: 'play' } }, { game });
        return;
      }
      case 'join-result': {
        const pending = this.pendingJoin;
        if (pending && (event.guestToken === pending.guestToken || (event.clientId != null && event.clientId === pending.clientId))) {
          pending.settle(event as JoinOutcome);
        }
        if (event.ok === true && event.guestToken === room.guestToken) this.seatFromResult(event as JoinOutcome);
        return;
      }
      case 'closed':
        this.endStream();
        this.controller.setRoom({ notice: info(typeof event.reason === 'string' && event.reason ? event.reason : LAN_TEXTS.hostClosed), room: null }, 'ended');
        return;
      default:
    }
  }

  // ---- both ----

  leaveRoom(reason?: string): void {
    const room = this.room;
    this.endStream();
    // A join still waiting for the host ends here; the room is gone when it hears.
    this.pendingJoin?.settle({ ok: false });
    this.releaseJoinRequest();
    if (!room) return;
    if (room.role === 'host') void this.link.postClose(room.base, room.code, { hostToken: room.hostToken, reason: reason ?? LAN_TEXTS.roomClosed });
    this.controller.setRoom({ room: null, joinRequest: null });
  }
}
