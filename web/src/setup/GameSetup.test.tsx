// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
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

describe('GameSetup', () => {
  it('starts with the players and options of the screen', () => {
    const { startedWith } = open();
    press(/^Medium\s*37$/);
    fireEvent.change(slider('Human players'), { target: { value: '2' } });
    const [players, options] = startedWith();
    expect(players.map((p) => (p as { name: string }).name)).toEqual(['You', 'Player 2', 'Bot Alpha', 'Bot Beta', 'Bot Gamma']);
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

  it('mirrors the host’s options and seats for a guest, who cannot start', () => {
    const forcedOptions = { vpTarget: 7, unlimitedBank: true, pieceLimits: { roads: 999 }, expansions: { voyagers: true } };
    const view = render(<GameSetup onStart={vi.fn()} lan={lan({ role: 'guest', forcedOptions })} />);
    expect(screen.getByText('Waiting for host to start…')).toBeTruthy();
    expect(screen.getByText('Host sets the rules. You play your seat.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Start WiFi game' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Remove' })).toBeNull();
    expect(field('Points to win').value).toBe('7');
    const moved = seats().map((s) => (s.id === 's1' ? { ...s, kind: 'human' as const, name: 'Bob', connected: false } : s));
    view.rerender(<GameSetup onStart={vi.fn()} lan={lan({ role: 'guest', forcedOptions, seats: moved })} />);
    expect(screen.getByText('Bob')).toBeTruthy();
    expect(screen.getByText('away')).toBeTruthy();
  });
});
