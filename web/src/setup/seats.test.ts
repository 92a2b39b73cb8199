import { beforeAll, describe, expect, it } from 'vitest';
import { catalogue } from '../engine/catalogue';
import { loadEngine } from '../engine/engine';
import { buildPlayerEntries } from './buildPlayerEntries';
import { addBotSeat, addOpenSeat, defaultLanSeats, nextSeatColor, removeSeat, type Seat } from './seats';
import { initialChoices, setBotDoctrine, setHumanCount } from './setupChoices';

beforeAll(() => loadEngine());

const NOW = 1_700_000_000_000;
const room = () => defaultLanSeats('Ann', 12);

describe('defaultLanSeats', () => {
  it('seats the host, one open seat and two bots in the first four palette colours', () => {
    expect(room()).toEqual([
      { id: 's0', kind: 'host', name: 'Ann', color: '#dc2626', userid: 12, connected: true },
      { id: 's1', kind: 'open', name: 'Open seat', color: '#2563eb', userid: null, connected: false },
      { id: 's2', kind: 'bot', name: 'Bot Alpha', color: '#f8fafc', userid: null, connected: true, botAggression: null },
      { id: 's3', kind: 'bot', name: 'Bot Beta', color: '#ea580c', userid: null, connected: true, botAggression: null },
    ]);
  });
});

describe('seat operations', () => {
  it('names a new bot by the bots already seated and gives it the first free colour', () => {
    const seats = addBotSeat(room(), NOW);
    expect(seats[4]).toEqual({
      id: `s${NOW}`,
      kind: 'bot',
      name: 'Bot Gamma',
      color: catalogue().playerPalette[4],
      userid: null,
      connected: true,
      botAggression: null,
    });
    // A bot added after another was removed takes the first name no seat holds.
    expect(addBotSeat(removeSeat(room(), 's2'), NOW).map((s) => s.name)).toEqual(['Ann', 'Open seat', 'Bot Beta', 'Bot Alpha']);
    const renamed = room().map((s) => (s.id === 's1' ? { ...s, kind: 'human' as const, name: 'Bot Gamma' } : s));
    expect(addBotSeat(renamed, NOW).at(-1)!.name).toBe('Bot Delta');
  });

  it('gives seats added within the same millisecond different ids', () => {
    const seats = addBotSeat(addOpenSeat(addBotSeat(room(), NOW), NOW), NOW);
    expect(seats.slice(4).map((s) => s.id)).toEqual([`s${NOW}`, `s${NOW + 1}`, `s${NOW + 2}`]);
    expect(seats[5]).not.toHaveProperty('botAggression');
  });

  it('adds nothing to a full room and never removes the host', () => {
    let seats: Seat[] = room();
    for (let i = 0; i < 8; i += 1) seats = addOpenSeat(seats, NOW);
    expect(seats).toHaveLength(10);
    expect(addBotSeat(seats, NOW)).toEqual(seats);
    expect(addOpenSeat(seats, NOW)).toEqual(seats);
    expect(removeSeat(seats, 's0')).toEqual(seats);
    expect(removeSeat(seats, 'nobody')).toEqual(seats);
  });

  it('cycles the palette with the seat count once every colour is taken', () => {
    const palette = catalogue().playerPalette;
    const seats = palette.map((color, i): Seat => ({ ...room()[1], id: `s${i}`, color }));
    expect(nextSeatColor(seats.slice(0, 9))).toBe(palette[9]);
    expect(nextSeatColor([...seats, { ...seats[0], id: 'x' }])).toBe(palette[1]);
  });
});

describe('buildPlayerEntries', () => {
  it('on this device lists the humans, then the bots with their doctrines, without ids', () => {
    const c = setBotDoctrine(setHumanCount(initialChoices(), 2), 1, 3);
    const palette = catalogue().playerPalette;
    expect(buildPlayerEntries(c)).toEqual([
      { name: 'You', isBot: false, color: palette[0] },
      { name: 'Player 2', isBot: false, color: palette[1] },
      { name: 'Bot Alpha', isBot: true, color: palette[2], botAggression: null },
      { name: 'Bot Beta', isBot: true, color: palette[3], botAggression: 3 },
      { name: 'Bot Gamma', isBot: true, color: palette[4], botAggression: null },
    ]);
  });

  it('on LAN lists every seated seat in order, away guests included, and no open seat', () => {
    const seats: Seat[] = [
      ...room(),
      { id: 's9', kind: 'human', name: 'Bo', color: '#059669', userid: 40, connected: false, guestToken: 'ab' },
    ];
    seats[3] = { ...seats[3], botAggression: 2 };
    expect(buildPlayerEntries(initialChoices(), seats)).toEqual([
      { name: 'Ann', isBot: false, color: '#dc2626', brennixUserId: 12, lanSeatId: 's0', botAggression: null },
      { name: 'Bot Alpha', isBot: true, color: '#f8fafc', brennixUserId: null, lanSeatId: 's2', botAggression: null },
      { name: 'Bot Beta', isBot: true, color: '#ea580c', brennixUserId: null, lanSeatId: 's3', botAggression: 2 },
      { name: 'Bo', isBot: false, color: '#059669', brennixUserId: 40, lanSeatId: 's9', botAggression: null },
    ]);
  });
});
