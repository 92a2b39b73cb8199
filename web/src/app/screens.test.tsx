// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { DbReply, UserRecord } from '../db/DbClient';
import { localDateTime } from './localTime';
import { HomeScreen, winRate, type HomeLan, type HomeStore } from './HomeScreen';
import { LoginScreen, type LoginStore } from './LoginScreen';
import { ModeChooser } from './ModeChooser';
import { REMEMBER_KEY, loadRememberedLogin, saveRememberedLogin, type SecretBox } from './rememberedLogin';

const ann: UserRecord = {
  userid: 7,
  name: 'ann',
  first_name: 'Ann',
  last_name: 'Lee',
  stats: { gamesPlayed: 8, wins: 3, losses: 5, vsBots: 6, vsHumans: 2 },
  created_at: '',
  updated_at: '',
};

// Seals by reversing behind a marker, so a test can tell sealed from plain.
const box: SecretBox = {
  seal: async (text) => `sealed:${[...text].reverse().join('')}`,
  open: async (sealed) => (sealed.startsWith('sealed:') ? [...sealed.slice(7)].reverse().join('') : null),
};
const noBox: SecretBox = { seal: async () => null, open: async () => null };

const stored = () => JSON.parse(localStorage.getItem(REMEMBER_KEY) ?? 'null');
const flush = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));

beforeEach(() => localStorage.clear());
afterEach(() => cleanup());

describe('the remembered login', () => {
  it('keeps the password only sealed', async () => {
    await saveRememberedLogin(localStorage, box, true, 'ann', 'secret');
    expect(stored()).toEqual({ name: 'ann', sealed: 'sealed:terces' });
    expect(await loadRememberedLogin(localStorage, box)).toEqual({ remember: true, name: 'ann', password: 'secret' });
    await saveRememberedLogin(localStorage, noBox, true, 'ann', 'secret');
    expect(stored()).toEqual({ name: 'ann' });
    await saveRememberedLogin(localStorage, box, false, 'ann', 'secret');
    expect(stored()).toBeNull();
  });

  it('reads an old plain record once and rewrites it sealed at once', async () => {
    localStorage.setItem(REMEMBER_KEY, JSON.stringify({ name: 'ann', password: 'plain' }));
    expect(await loadRememberedLogin(localStorage, box)).toEqual({ remember: true, name: 'ann', password: 'plain' });
    expect(stored()).toEqual({ name: 'ann', sealed: 'sealed:nialp' });
    localStorage.setItem(REMEMBER_KEY, JSON.stringify({ name: 'ann', password: 'plain' }));
    await loadRememberedLogin(localStorage, noBox);
    expect(stored()).toEqual({ name: 'ann' });
  });

  it.each([['not json {'], ['[1,2]'], ['"text"']])('treats the unreadable record %s as none', async (text) => {
    localStorage.setItem(REMEMBER_KEY, text);
    expect(await loadRememberedLogin(localStorage, box)).toEqual({ remember: false, name: '', password: '' });
  });
});

function loginStore(answer: DbReply | (() => Promise<DbReply>)): LoginStore {
  const reply = typeof answer === 'function' ? answer : async () => answer;
  return { loginUser: vi.fn(reply), createUser: vi.fn(reply), resetPassword: vi.fn(reply) };
}

function typeInto(label: string, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

describe('LoginScreen', () => {
  it('logs in with the typed password and remembers it sealed', async () => {
    const onLoggedIn = vi.fn();
    const store = loginStore({ ok: true, user: ann });
    render(<LoginScreen onLoggedIn={onLoggedIn} store={store} secrets={box} storage={localStorage} />);
    typeInto('Name', ' ann ');
    typeInto('Password', 'pw 1');
    fireEvent.click(screen.getByLabelText('Remember name and password'));
    fireEvent.click(screen.getByText('Enter'));
    await flush();
    expect(store.loginUser).toHaveBeenCalledWith(' ann ', 'pw 1');
    expect(onLoggedIn).toHaveBeenCalledWith(ann, 'pw 1');
    expect(stored()).toEqual({ name: 'ann', sealed: 'sealed:1 wp' });
  });

  it('starts from the remembered record, and unticking forgets it at once', async () => {
    await saveRememberedLogin(localStorage, box, true, 'ann', 'pw');
    render(<LoginScreen onLoggedIn={vi.fn()} store={loginStore({ ok: false })} secrets={box} storage={localStorage} />);
    await flush();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('ann');
    expect((screen.getByLabelText('Password') as HTMLInputElement).value).toBe('pw');
    const remember = screen.getByLabelText('Remember name and password') as HTMLInputElement;
    expect(remember.checked).toBe(true);
    fireEvent.click(remember);
    expect(stored()).toBeNull();
  });

  it.each<[string, string, DbReply | (() => Promise<DbReply>), string]>([
    ['Log in', 'Enter', { ok: true }, 'Login succeeded but player data was missing.'],
    ['Log in', 'Enter', { ok: false, error: 'Wrong name or password.' }, 'Wrong name or password.'],
    ['Log in', 'Enter', { ok: false }, 'Login failed.'],
    ['Log in', 'Enter', () => Promise.reject(new Error('bridge gone')), 'bridge gone'],
    ['New player', 'Create player', { ok: true }, 'Player created but data was missing.'],
    ['New player', 'Create player', { ok: false }, 'Could not create player.'],
    ['Forgot', 'Set new password', { ok: false }, 'Could not reset password.'],
  ])('%s: "%s" with %j shows "%s"', async (tab, submit, answer, text) => {
    render(<LoginScreen onLoggedIn={vi.fn()} store={loginStore(answer)} secrets={box} storage={localStorage} />);
    fireEvent.click(screen.getByRole('tab', { name: tab }));
    fireEvent.click(screen.getByText(submit));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe(text);
    fireEvent.click(screen.getByRole('tab', { name: 'Log in' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('resets a password and logs in with the new one', async () => {
    const onLoggedIn = vi.fn();
    const store = loginStore({ ok: true, user: ann });
    render(<LoginScreen onLoggedIn={onLoggedIn} store={store} secrets={box} storage={localStorage} />);
    fireEvent.click(screen.getByRole('tab', { name: 'Forgot' }));
    typeInto('First name', 'Ann');
    typeInto('Last name', 'Lee');
    typeInto('New password', 'fresh');
    fireEvent.click(screen.getByLabelText('Remember name and password'));
    fireEvent.click(screen.getByText('Set new password'));
    await flush();
    expect(store.resetPassword).toHaveBeenCalledWith('Ann', 'Lee', 'fresh', '');
    expect(onLoggedIn).toHaveBeenCalledWith(ann, 'fresh');
    expect(stored()).toEqual({ name: 'ann', sealed: 'sealed:hserf' });
  });
});

describe('ModeChooser', () => {
  it('names the player and reports the choice', () => {
    const onWifi = vi.fn();
    render(<ModeChooser user={ann} onLogout={vi.fn()} onThisDevice={vi.fn()} onWifi={onWifi} />);
    expect(screen.getByText('Logged in as ann')).toBeTruthy();
    expect(screen.getByText('This device is you + bots on this machine. WiFi is host or join on the local network.')).toBeTruthy();
    fireEvent.click(screen.getByText('WiFi'));
    expect(onWifi).toHaveBeenCalled();
  });
});

function homeStore(overrides: Partial<HomeStore> = {}): HomeStore {
  return {
    listOpenMatches: vi.fn(async () => []),
    deleteMatch: vi.fn(async () => ({ ok: true })),
    downloadDatabase: vi.fn(async (): Promise<string | null> => null),
    readImportFile: vi.fn(async () => ({ format: 'brennix-db-v1' })),
    importDatabase: vi.fn(async () => ({ ok: true })),
    watchImportProgress: vi.fn(() => () => {}),
    ...overrides,
  };
}

function home(props: Partial<Parameters<typeof HomeScreen>[0]> = {}) {
  const handlers = { onLogout: vi.fn(), onBack: vi.fn(), onNewGame: vi.fn(), onContinue: vi.fn(), onJoinLan: vi.fn() };
  render(<HomeScreen user={ann} wifi={false} store={homeStore()} {...handlers} {...props} />);
  return handlers;
}

describe('HomeScreen', () => {
  it.each([
    [{ gamesPlayed: 8, wins: 3 }, '38%'],
    [{ gamesPlayed: 0, wins: 0 }, '—'],
    [undefined, '—'],
  ])('win rate of %j is %s', (stats, text) => {
    expect(winRate(stats)).toBe(text);
  });

  it('shows the statistics and the saves, and continues one', async () => {
    const save = { game_id: 'g1', userid: 7, title: '', status: 'open', state: { phase: 'build' }, updated_at: '2026-03-01T10:22:21.406Z' };
    const { onContinue } = home({ store: homeStore({ listOpenMatches: vi.fn(async () => [save]) }) });
    await flush();
    expect(screen.getByText('Hello, ann')).toBeTruthy();
    expect(screen.getByTestId('stat-Win rate').textContent).toBe('38%');
    expect(screen.getByText('vs bots 6 · vs humans 2')).toBeTruthy();
    // The save time in the person's own zone, not the stored UTC text.
    expect(screen.getByText(localDateTime(save.updated_at))).toBeTruthy();
    expect(screen.queryByText(save.updated_at)).toBeNull();
    fireEvent.click(screen.getByText('Game'));
    expect(onContinue).toHaveBeenCalledWith(save);
  });

  it('says when there are no open games', async () => {
    home();
    await flush();
    expect(screen.getByText('No open games.')).toBeTruthy();
  });

  it('asks for a room name before hosting', async () => {
    const { onNewGame } = home({ wifi: true });
    fireEvent.click(screen.getByText('Host a room'));
    expect(screen.getByText('Name the room first.')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('e.g. Friday Empires'), { target: { value: '  Den ' } });
    fireEvent.click(screen.getByText('Host a room'));
    expect(onNewGame).toHaveBeenCalledWith('Den');
  });

  // Answers the import's questions in turn and records what was asked.
  const importWith = async (answers: boolean[], store = homeStore()) => {
    const asked: string[] = [];
    home({ store, confirm: (question) => (asked.push(question), answers.shift()!) });
    fireEvent.change(screen.getByTestId('import-chooser'), { target: { files: [new File(['{}'], 'x.json')] } });
    await flush();
    return { asked, store };
  };

  it('cancels an import at the second question without touching the store', async () => {
    const { asked, store } = await importWith([false, false]);
    expect(asked.map((q) => q.split('\n')[0])).toEqual([
      'Import will change this device’s database.',
      'Merge this file into the current database?',
    ]);
    expect(screen.getByText('Import cancelled.')).toBeTruthy();
    expect(store.importDatabase).not.toHaveBeenCalled();
  });

  it.each([
    [true, 'overwrite'],
    [false, 'skip'],
  ])('merges when the third answer is %s, with conflicts %s, and reloads the saves', async (third, onConflict) => {
    const { asked, store } = await importWith([false, true, third]);
    expect(asked).toHaveLength(3);
    expect(asked[2].startsWith('When a name+password already exists:')).toBe(true);
    expect(store.importDatabase).toHaveBeenCalledWith({ format: 'brennix-db-v1' }, { mode: 'merge', onConflict });
    expect(screen.getByText('Merge done.')).toBeTruthy();
    expect(store.listOpenMatches).toHaveBeenCalledTimes(2);  // on opening, and after the merge
  });

  it('shows how far a running import is and keeps the screen usable', async () => {
    let report: (progress: { done: number; total: number }) => void = () => {};
    let finish: (reply: DbReply) => void = () => {};
    const stop = vi.fn();
    const store = homeStore({
      importDatabase: vi.fn(() => new Promise<DbReply>((resolve) => (finish = resolve))),
      watchImportProgress: vi.fn((onProgress) => {
        report = onProgress;
        return stop;
      }),
    });
    const answers = [false, true, true];
    const { onNewGame } = home({ store, confirm: () => answers.shift()! });
    fireEvent.change(screen.getByTestId('import-chooser'), { target: { files: [new File(['{}'], 'x.json')] } });
    await flush();
    expect(screen.getByRole('status').textContent).toBe('Importing…');
    act(() => report({ done: 120, total: 400 }));
    expect(screen.getByRole('status').textContent).toBe('Importing… 120 of 400 players done.');
    fireEvent.click(screen.getByText('New game'));
    expect(onNewGame).toHaveBeenCalled();
    await act(async () => finish({ ok: true, merged: true }));
    await flush();
    expect(stop).toHaveBeenCalled();
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.getByText('Merge done.')).toBeTruthy();
  });

  it('logs out after a replace import', async () => {
    const store = homeStore();
    const { onLogout } = home({ store, confirm: () => true });
    fireEvent.change(screen.getByTestId('import-chooser'), { target: { files: [new File(['{}'], 'x.json')] } });
    await flush();
    expect(store.importDatabase).toHaveBeenCalledWith({ format: 'brennix-db-v1' }, { mode: 'replace' });
    expect(onLogout).toHaveBeenCalled();
  });

  it.each([
    ['where the file went', async () => 'Exported brennix.db to /d/brennix.db.', 'Exported brennix.db to /d/brennix.db.'],
    ['why it was not saved', async () => { throw new Error('Database export unavailable.'); }, 'Database export unavailable.'],
  ])('says after an export %s', async (_case, downloadDatabase, said) => {
    home({ store: homeStore({ downloadDatabase: vi.fn(downloadDatabase) }) });
    fireEvent.click(screen.getByText('Export brennix.db'));
    await flush();
    expect(screen.getByText(said)).toBeTruthy();
  });
});

describe('HomeScreen’s WiFi box', () => {
  const hello = { ok: true, name: 'brennix', port: 17422, addresses: ['192.168.1.20'], rooms: [{ code: 'AB2C' }] };
  function lan(overrides: Partial<HomeLan> = {}): HomeLan {
    return {
      findRooms: vi.fn(async () => []),
      checkHostReachable: vi.fn(async () => ({ ok: true as const, hello })),
      lookUpRoom: vi.fn(async () => ({ ok: true, room: { code: 'AB2C' } })),
      ...overrides,
    };
  }
  const type = (placeholder: string, value: string) => fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });

  it('tests a host, filling the one open room’s code only into an empty field', async () => {
    home({ wifi: true, lan: lan() });
    type('192.168.1.20', '192.168.1.20');
    fireEvent.click(screen.getByText('Test connection'));
    await flush();
    expect(screen.getByText(/Reached host OK\./).textContent).toBe('Reached host OK.\nRooms open: AB2C\nHost addresses: 192.168.1.20');
    expect((screen.getByPlaceholderText('CODE') as HTMLInputElement).value).toBe('AB2C');
    type('CODE', 'ZZZZ');
    fireEvent.click(screen.getByText('Test connection'));
    await flush();
    expect((screen.getByPlaceholderText('CODE') as HTMLInputElement).value).toBe('ZZZZ');
  });

  it.each([
    ['a bad address', { address: 'pc.local', code: 'AB2C' }, lan(), 'That does not look like an IPv4 address: “pc.local”. Use e.g. 192.168.1.20 (no http://).'],
    ['no code', { address: '10.0.0.5', code: '' }, lan(), 'Need IP and room code.'],
    ['an unknown code', { address: '10.0.0.5', code: 'QQQQ' }, lan({ lookUpRoom: vi.fn(async () => null) }), 'Room code not found on that PC. Check the code on the host screen.'],
  ])('does not join with %s', async (_case, typed, client, error) => {
    const { onJoinLan } = home({ wifi: true, lan: client });
    type('192.168.1.20', typed.address);
    type('CODE', typed.code);
    fireEvent.click(screen.getByText('Join'));
    await flush();
    expect(screen.getByText(error)).toBeTruthy();
    expect(onJoinLan).not.toHaveBeenCalled();
  });

  it('joins a typed room with the room the host answered, and lists found rooms', async () => {
    const found = {
      code: 'AB2C', hostName: 'Ann', roomName: '', phase: 'lobby', playerCount: 3, openSeats: 1, optionsSummary: 'base · 10 VP',
      address: '10.0.0.5', addresses: ['10.0.0.5'], port: 17422, base: 'http://10.0.0.5:17422',
    };
    const { onJoinLan } = home({ wifi: true, lan: lan({ findRooms: vi.fn(async () => [found]) }) });
    type('192.168.1.20', '10.0.0.5');
    type('CODE', 'ab2c');
    fireEvent.click(screen.getByText('Join'));
    await flush();
    expect(onJoinLan).toHaveBeenCalledWith({ base: 'http://10.0.0.5:17422', code: 'AB2C', room: { code: 'AB2C' } });
    fireEvent.click(screen.getByText('Find rooms'));
    await flush();
    expect(screen.getByText('Ann · 10.0.0.5:17422 · lobby · 3 seated · base · 10 VP')).toBeTruthy();
    fireEvent.click(screen.getByText('Ann · AB2C'));
    await flush();
    expect(onJoinLan).toHaveBeenLastCalledWith({ base: 'http://10.0.0.5:17422', code: 'AB2C', room: { code: 'AB2C' } });
  });

  it('says on four lines that no room answered', async () => {
    home({ wifi: true, lan: lan() });
    fireEvent.click(screen.getByText('Find rooms'));
    await flush();
    expect(screen.getByText(/^No rooms answered/).textContent!.split('\n')).toHaveLength(4);
  });
});
