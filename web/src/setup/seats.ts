import { catalogue, clampAggression } from '../engine/catalogue';
import { BOT_NAMES, MAX_PLAYERS } from './setupTables';

// The seat list of a LAN room and the host's operations on it. Every
// operation returns a new list; the lobby reports it.

export type SeatKind = 'host' | 'human' | 'bot' | 'open';

export interface Seat {
  id: string;
  kind: SeatKind;
  name: string;
  color: string;
  userid: number | null; // the store's player id; null for bots and open seats
  connected: boolean;
  botAggression?: number | null; // bots only; null follows the table's doctrine
  guestToken?: string; // kept by the host, never sent to the room
}

export function defaultLanSeats(hostName: string, hostUserid: number | null): Seat[] {
  const palette = catalogue().playerPalette;
  return [
    { id: 's0', kind: 'host', name: hostName, color: palette[0], userid: hostUserid, connected: true },
    { id: 's1', kind: 'open', name: 'Open seat', color: palette[1], userid: null, connected: false },
    { id: 's2', kind: 'bot', name: BOT_NAMES[0], color: palette[2], userid: null, connected: true, botAggression: null },
    { id: 's3', kind: 'bot', name: BOT_NAMES[1], color: palette[3], userid: null, connected: true, botAggression: null },
  ];
}

// The seats that become players; open seats do not.
export function seatedSeats(seats: readonly Seat[]): Seat[] {
  return seats.filter((seat) => seat.kind !== 'open');
}

// The first palette colour no seat has; when all are taken, the palette
// cycles with the seat count.
export function nextSeatColor(seats: readonly Seat[]): string {
  const palette = catalogue().playerPalette;
  const taken = new Set(seats.map((seat) => seat.color));
  return palette.find((color) => !taken.has(color)) ?? palette[seats.length % palette.length];
}

// "s" and the time in milliseconds; two seats added within one millisecond
// would share it, so the later one takes the next free millisecond.
export function nextSeatId(seats: readonly Seat[], now: number = Date.now()): string {
  const taken = new Set(seats.map((seat) => seat.id));
  let stamp = now;
  while (taken.has(`s${stamp}`)) stamp += 1;
  return `s${stamp}`;
}

// The first bot name no seat holds, so the log can tell every bot apart.
export function nextBotName(seats: readonly Seat[]): string {
  const taken = new Set(seats.map((seat) => seat.name));
  return BOT_NAMES.find((name) => !taken.has(name)) ?? BOT_NAMES[seats.length % BOT_NAMES.length];
}

export function addBotSeat(seats: readonly Seat[], now?: number): Seat[] {
  if (seats.length >= MAX_PLAYERS) return [...seats];
  const bot: Seat = {
    id: nextSeatId(seats, now),
    kind: 'bot',
    name: nextBotName(seats),
    color: nextSeatColor(seats),
    userid: null,
    connected: true,
    botAggression: null,
  };
  return [...seats, bot];
}

export function addOpenSeat(seats: readonly Seat[], now?: number): Seat[] {
  if (seats.length >= MAX_PLAYERS) return [...seats];
  const open: Seat = {
    id: nextSeatId(seats, now),
    kind: 'open',
    name: 'Open seat',
    color: nextSeatColor(seats),
    userid: null,
    connected: false,
  };
  return [...seats, open];
}

// The host's own seat cannot be removed.
export function removeSeat(seats: readonly Seat[], id: string): Seat[] {
  const seat = seats.find((s) => s.id === id);
  if (!seat || seat.kind === 'host') return [...seats];
  return seats.filter((s) => s !== seat);
}

// The seat at a colour row's position takes the colour.
export function setSeatColor(seats: readonly Seat[], row: number, color: string): Seat[] {
  return seats.map((seat, i) => (i === row ? { ...seat, color } : seat));
}

// A bot seat's own army doctrine; null follows the table's.
export function setSeatDoctrine(seats: readonly Seat[], row: number, value: number | null): Seat[] {
  return seats.map((seat, i) => (i === row && seat.kind === 'bot' ? { ...seat, botAggression: value === null ? null : clampAggression(value) } : seat));
}
