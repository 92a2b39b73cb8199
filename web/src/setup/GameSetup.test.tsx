// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { catalogue } from '../engine/catalogue';
import { loadEngine } from '../engine/engine';
import { GameSetup } from './GameSetup';
import { defaultLanSeats } from './seats';
import type { SetupLanProps } from './setupLan';

beforeAll(() => loadEngine());
afterEach(() => cleanup());

function open() {
  const onStart = vi.fn();
  render(<GameSetup onStart={onStart} />);
  const start = () => screen.getByRole('button', { name: /^(Start Game|Design Board →)$/ }) as HTMLButtonElement;
  const startedWith = () => {
    fireEvent.click(start());
    return onStart.mock.lastCall as [unknown[], Record<string, unknown>];
  };
  return { onStart, start, startedWith };
}

const field = (name: string) => screen.getByRole('spinbutton', { name }) as HTMLInputElement;
const slider = (name: string) => screen.getByRole('slider', { name }) as HTMLInputElement;
const press = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));
// A row of "Choose colors".
const colorRow = (name: string) => within(screen.getByRole('listitem', { name }));
const swatch = (name: string, color: string) => colorRow(name).getByRole('button', { name: color }) as HTMLButtonElement;

describe('GameSetup', () => {
  it('starts with the players and options of the screen', () => {
    const { startedWith } = open();
    press(/^Medium\s*37$/);
    fireEvent.change(slider('Human players'), { target: { value: '2' } });
    const palette = catalogue().playerPalette;
    expect(swatch('Player 2', palette[0]).disabled).toBe(true);
    fireEvent.click(swatch('Player 2', palette[7]));
    const [players, options] = startedWith();
    expect(players.map((p) => (p as { name: string }).name)).toEqual(['You', 'Player 2', 'Bot Alpha', 'Bot Beta', 'Bot Gamma']);
    expect((players[1] as { color: string }).color).toBe(palette[7]);
    expect(options).toMatchObject({ radius: 3, vpTarget: 10, seat: null });
  });

  it('lets "25" be typed into the points field and holds the value in range only when committed', () => {
    const { startedWith } = open();
    const points = field('Points to win');
    fireEvent.change(points, { target: { value: '2' } });
    expect(points.value).toBe('2');
    fireEvent.change(points, { target: { value: '25' } });
    fireEvent.blur(points);
    expect(points.value).toBe('25');
    expect(startedWith()[1].vpTarget).toBe(25);

    fireEvent.change(points, { target: { value: '80' } });
    fireEvent.keyDown(points, { key: 'Enter' });
    expect(points.value).toBe('50');
    press('One point more');
    expect(points.value).toBe('50');

    fireEvent.change(points, { target: { value: '' } });
    fireEvent.blur(points);
    expect(points.value).toBe('10');
  });

  it('follows Empires with the target until "+" is used', () => {
    open();
    press(/^Empires/);
    expect(field('Points to win').value).toBe('13');
    expect(screen.getByText('Empires default: 13')).toBeTruthy();
    press('One point more');
    expect(field('Points to win').value).toBe('14');
    expect(screen.queryByText('Empires default: 13')).toBeNull();
  });

  it('under Deathmatch shows the badge, unlimited pieces and the fiercest table doctrine', () => {
    const { startedWith } = open();
    press(/^Empires/);
    fireEvent.click(screen.getByRole('checkbox', { name: /^Deathmatch/ }));
    expect(screen.queryByRole('spinbutton', { name: 'Points to win' })).toBeNull();
    expect(screen.getByText('Deathmatch', { selector: 'span' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Unlimited' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getAllByRole('button', { name: /^4 Exterminate/, pressed: true })).not.toHaveLength(0);
    expect(startedWith()[1]).toMatchObject({ deathmatch: true, unlimitedBank: true, pieceLimits: { forces: 20 } });
  });

  it('refuses to start a set-up that cannot finish, and says why', () => {
    const { start, onStart } = open();
    press('Custom');
    const towns = field('🛖 Towns');
    fireEvent.change(towns, { target: { value: '2' } });
    fireEvent.blur(towns);
    fireEvent.change(slider('Starting towns'), { target: { value: '3' } });
    expect(start().disabled).toBe(true);
    expect(screen.getByRole('status').textContent).toBe('Each player places 3 starting towns, but the town limit is 2.');
    fireEvent.click(start());
    expect(onStart).not.toHaveBeenCalled();

    fireEvent.change(towns, { target: { value: '3' } });
    fireEvent.blur(towns);
    expect(start().disabled).toBe(false);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('drops "Your seat" to Random when the table shrinks below it', () => {
    open();
    const seat = screen.getByRole('combobox', { name: 'Your seat' }) as HTMLSelectElement;
    expect([...seat.options].map((o) => o.text)).toEqual(['Random', '1st', '2nd', '3rd', '4th']);
    fireEvent.change(seat, { target: { value: '4' } });
    fireEvent.change(slider('Bot players'), { target: { value: '2' } });
    expect(seat.value).toBe('random');
  });

  it('shows "← Back" only when it can go back, and "Design Board →" for a custom board', () => {
    const onBack = vi.fn();
    render(<GameSetup onStart={() => {}} onBack={onBack} />);
    press('← Back');
    expect(onBack).toHaveBeenCalledOnce();
    press(/^Custom\s*Design every hex$/);
    expect(screen.getByRole('button', { name: 'Design Board →' })).toBeTruthy();
    cleanup();
    render(<GameSetup onStart={() => {}} />);
    expect(screen.queryByRole('button', { name: '← Back' })).toBeNull();
  });

  it('opens the rules window on the Bots tab from "How bots think" and closes it with its button', () => {
    open();
    press('How bots think');
    expect(screen.getByRole('tab', { selected: true }).textContent).toBe('Bots');
    press('Close rules');
    expect(screen.queryByTestId('rules-window')).toBeNull();
  });
});

describe('GameSetup in a LAN room', () => {
  const seats = () => defaultLanSeats('Ann', 1);
  const lan = (over: Partial<SetupLanProps> = {}): SetupLanProps => ({
    role: 'host', code: 'AB2C', roomName: 'Friday', addresses: ['192.168.1.20', '10.0.0.2'], port: 17422, seats: seats(), forcedOptions: null, ...over,
  });

  it('reports the host’s lobby on opening and after each change, and starts with the seated seats', () => {
    const onSync = vi.fn();
    const onSeatsChange = vi.fn();
    const onStart = vi.fn();
    render(<GameSetup onStart={onStart} lan={lan({ onSync, onSeatsChange })} />);
    expect(screen.getByText('WiFi · AB2C · 192.168.1.20:17422')).toBeTruthy();
    expect(screen.getByText('192.168.1.20:17422 ← try this')).toBeTruthy();
    expect(onSync).toHaveBeenCalledTimes(1);
    expect(onSync.mock.lastCall![0].options).toMatchObject({ seat: null, vpTarget: 10 });
    press('One point more');
    expect(onSync).toHaveBeenCalledTimes(2);
    expect(onSync.mock.lastCall![0].options.vpTarget).toBe(11);
    fireEvent.click(screen.getAllByRole('button', { name: 'Remove' })[0]); // the open seat
    expect(onSeatsChange.mock.lastCall![0].map((s: { kind: string }) => s.kind)).toEqual(['host', 'bot', 'bot']);
    expect(onSync).toHaveBeenCalledTimes(3);
    expect(screen.getByText('3 / 10 seated (min 3 to start)')).toBeTruthy();
    press('Start WiFi game');
    expect(onStart.mock.lastCall![0].map((p: { lanSeatId: string }) => p.lanSeatId)).toEqual(['s0', 's2', 's3']);
  });

  it('lets the host colour every seat and give each bot its own doctrine, and reports each change', () => {
    const onSync = vi.fn();
    const onSeatsChange = vi.fn();
    const onStart = vi.fn();
    const palette = catalogue().playerPalette;
    render(<GameSetup onStart={onStart} lan={lan({ onSync, onSeatsChange })} />);
    expect(screen.getAllByTestId('color-row').map((row) => row.getAttribute('aria-label'))).toEqual(['Ann', 'Open seat', 'Bot Alpha', 'Bot Beta']);
    // The open seat's colour counts as taken.
    expect(swatch('Bot Alpha', palette[1]).disabled).toBe(true);
    fireEvent.click(swatch('Bot Alpha', palette[5]));
    expect(onSeatsChange.mock.lastCall![0][2]).toMatchObject({ id: 's2', color: palette[5] });
    expect(onSync.mock.lastCall![0].seats[2].color).toBe(palette[5]);
    expect(swatch('Ann', palette[2]).disabled).toBe(false); // given up by Bot Alpha
    fireEvent.change(colorRow('Open seat').getByLabelText('Custom color'), { target: { value: '#123456' } });
    expect(onSeatsChange.mock.lastCall![0][1].color).toBe('#123456');

    expect(colorRow('Bot Beta').queryByRole('button', { name: /^2 Barrier/ })).toBeNull();
    press(/^Empires/);
    expect(colorRow('Ann').queryByRole('button', { name: /^2 Barrier/ })).toBeNull();
    expect(colorRow('Bot Beta').getByRole('button', { name: /^0 Passive/ }).getAttribute('aria-pressed')).toBe('true'); // the table's
    fireEvent.click(colorRow('Bot Beta').getByRole('button', { name: /^2 Barrier/ }));
    expect(onSeatsChange.mock.lastCall![0][3].botAggression).toBe(2);
    expect(onSync.mock.lastCall![0].seats[3].botAggression).toBe(2);
    fireEvent.click(colorRow('Bot Alpha').getByRole('button', { name: /^4 Exterminate/ }));
    fireEvent.click(colorRow('Bot Alpha').getByRole('button', { name: 'table' }));
    expect(onSeatsChange.mock.lastCall![0][2].botAggression).toBeNull();

    press('Start WiFi game');
    expect(onStart.mock.lastCall![0]).toMatchObject([
      { name: 'Ann', color: palette[0], botAggression: null },
      { name: 'Bot Alpha', color: palette[5], botAggression: null },
      { name: 'Bot Beta', color: palette[3], botAggression: 2 },
    ]);
  });

  it('mirrors the host’s options and seats for a guest, who cannot start', () => {
    const forcedOptions = { vpTarget: 7, unlimitedBank: true, pieceLimits: { roads: 999 }, expansions: { voyagers: true } };
    const view = render(<GameSetup onStart={vi.fn()} lan={lan({ role: 'guest', forcedOptions })} />);
    expect(screen.getByText('Waiting for host to start…')).toBeTruthy();
    expect(screen.getByText('Host sets the rules. You play your seat.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Start WiFi game' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Remove' })).toBeNull();
    expect(field('Points to win').value).toBe('7');
    const moved = seats().map((s) => (s.id === 's1' ? { ...s, kind: 'human' as const, name: 'Bob', connected: false } : s));
    moved[2] = { ...moved[2], color: '#123456', botAggression: 3 };
    view.rerender(<GameSetup onStart={vi.fn()} lan={lan({ role: 'guest', forcedOptions: { ...forcedOptions, expansions: { empires: true } }, seats: moved })} />);
    expect(screen.getAllByText('Bob')).toHaveLength(2); // its seat and its colour row
    expect(screen.getByText('away')).toBeTruthy();
    expect((colorRow('Bot Alpha').getByLabelText('Custom color') as HTMLInputElement).value).toBe('#123456');
    expect(colorRow('Bot Alpha').getByRole('button', { name: /^3 Resources/ }).getAttribute('aria-pressed')).toBe('true');
    // Nothing on the colour list answers a guest.
    const controls = within(screen.getByRole('listitem', { name: 'Bob' })).getAllByRole('button');
    expect(controls.every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    expect(colorRow('Bot Alpha').getAllByRole('button').every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    // Nor do the switches that the area's pointer block would leave to the keyboard.
    expect((screen.getByRole('checkbox', { name: /^Deathmatch/ }) as HTMLInputElement).disabled).toBe(true);
    const pickers = screen.getAllByRole('button', { name: /^[0-5] \S+ — / }) as HTMLButtonElement[];
    expect(pickers.length).toBeGreaterThan(10); // table doctrine, difficulty, each bot's doctrine
    expect(pickers.every((b) => b.disabled)).toBe(true);
  });
});
