// The LAN room's seat rules as the host applies them: seats of a hosted
// save, the seat a joining account takes, the player behind a seat, and the
// player this screen plays for.
import type { GameState, PlayerId, PlayerState } from '../engine/gameState';
import type { Seat } from '../setup/seats';
import { LAN_HTTP_PORT } from '../lan/ports';

export interface RoomSession {
  role: 'host' | 'guest';
  code: string;
  base: string;
  hostToken?: string;
  guestToken?: string;
  addresses: string[];
  port: number;
  seats: Seat[];
  roomName: string;
  phase: string;
  options?: Record<string, unknown> | null;
  seatId?: string | null;
}

// A guest's request to join, as the host's stream delivers it.
export interface JoinRequest {
  clientId: unknown;
  guestToken: string;
  name: string;
  password: string;
  firstName: string;
  lastName: string;
}

// The account a seat belongs to, as the host's store answered it.
export interface SeatAccount {
  userid: number;
  name: string;
}

// What leaves the host: seats without the guests' tokens.
export function publicSeats(seats: readonly Seat[]): Omit<Seat, 'guestToken'>[] {
  return seats.map(({ guestToken: _kept, ...seat }) => seat);
}

function sameUser(a: unknown, b: unknown): boolean {
  return a != null && b != null && String(a) === String(b);
}

// The host's own player in a game: the logged-in account's, else player 0.
export function hostPlayerOf(state: GameState, userid: number): PlayerId {
  return state.players.find((player) => sameUser(player.brennixUserId, userid))?.id ?? 0;
}

// One seat per player of a saved game. Exactly one seat is the host's: the
// logged-in player's own, or player 0 when the account plays no seat.
export function seatsOfSavedGame(state: GameState, host: SeatAccount): Seat[] {
  const hostPlayer = hostPlayerOf(state, host.userid);
  return state.players.map((player, index) => {
    const isHost = index === hostPlayer && !player.isBot;
    const userid = player.brennixUserId != null ? Number(player.brennixUserId) : isHost ? host.userid : null;
    const seat: Seat = {
      id: player.lanSeatId ?? `s${index}`,
      kind: player.isBot ? 'bot' : isHost ? 'host' : 'human',
      name: player.name,
      color: player.color,
      userid,
      connected: isHost || player.isBot,
    };
    return seat;
  });
}

// A reseated room keeps the connection and token of every guest whose
// account still has a seat.
export function carryGuests(next: readonly Seat[], before: readonly Seat[]): Seat[] {
  return next.map((seat) => {
    if (seat.kind !== 'human') return seat;
    const earlier = before.find((old) => old.guestToken && sameUser(old.userid, seat.userid));
    return earlier ? { ...seat, connected: earlier.connected, guestToken: earlier.guestToken } : seat;
  });
}

export function seatOfToken(seats: readonly Seat[], token: unknown): Seat | undefined {
  return typeof token === 'string' && token ? seats.find((seat) => seat.guestToken === token) : undefined;
}

// The game's player behind a seat: by its seat id, else by its account.
export function playerOfSeat(state: GameState, seat: Pick<Seat, 'id' | 'userid'>): PlayerState | undefined {
  return state.players.find((player) => player.lanSeatId === seat.id) ?? state.players.find((player) => sameUser(player.brennixUserId, seat.userid));
}

export type SeatChoice = { refused: string } | { seats: Seat[]; seat: Seat };

// The seat a vetted account takes: its own earlier seat (never the host's),
// else the first open one.
export function seatForAccount(seats: readonly Seat[], account: SeatAccount, guestToken: string): SeatChoice {
  let index = seats.findIndex((seat) => sameUser(seat.userid, account.userid));
  if (index >= 0 && seats[index].kind === 'host') {
    return { refused: 'That player is hosting. Use a different username + password for a guest seat.' };
  }
  if (index < 0) index = seats.findIndex((seat) => seat.kind === 'open');
  if (index < 0) return { refused: 'Room is full.' };
  const seat: Seat = { ...seats[index], kind: 'human', name: account.name, userid: account.userid, connected: true, guestToken };
  delete seat.botAggression;
  return { seats: seats.map((old, i) => (i === index ? seat : old)), seat };
}

// The player this screen plays for: only while a game runs with a room.
export function viewerPlayerId(state: GameState | undefined, room: RoomSession | null, userid: number | undefined): PlayerId | null {
  if (!state || !room) return null;
  if (room.role === 'host') return userid === undefined ? 0 : hostPlayerOf(state, userid);
  return state.players.find((player) => room.seatId != null && player.lanSeatId === room.seatId)?.id ?? null;
}

// The host name of a guest's base address, when it is one.
export function baseHost(base: string): { host: string; port: number } | null {
  try {
    const url = new URL(base);
    return { host: url.hostname, port: Number(url.port) || LAN_HTTP_PORT };
  } catch {
    return null;
  }
}
