import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import * as db from '../db/DbClient';
import type { ImportFile, ImportProgress, MatchRecord, UserRecord } from '../db/DbClient';
import { errorText } from '../db/transport';
import { localDateTime } from './localTime';
import { parseHostAddress } from '../lan/addresses';
import { findRooms, type RoomListing } from '../lan/findRooms';
import { checkHostReachable, lookUpRoom } from '../lan/rooms';
import { LAN_DISCOVERY_PORT, LAN_HTTP_PORT } from '../lan/ports';
import { BuildStamp, buttonClass, fieldClass, quietButtonClass } from './ScreenFrame';

export interface HomeStore {
  listOpenMatches: typeof db.listOpenMatches;
  deleteMatch: typeof db.deleteMatch;
  downloadDatabase: typeof db.downloadDatabase;
  readImportFile: typeof db.readImportFile;
  importDatabase: typeof db.importDatabase;
  watchImportProgress: typeof db.watchImportProgress;
}

export interface JoinTarget {
  base: string;
  code: string;
  room: unknown;
}

export interface HomeScreenProps {
  user: UserRecord;
  wifi: boolean;
  onLogout(): void;
  onBack(): void;
  onNewGame(roomName?: string): void;
  onContinue(save: MatchRecord): void;
  onJoinLan(target: JoinTarget): void;
  store?: HomeStore;
  lan?: HomeLan;
  confirm?: (question: string) => boolean;
}

// The LAN client's searches and tests as the WiFi box uses them.
export interface HomeLan {
  findRooms: typeof findRooms;
  checkHostReachable: typeof checkHostReachable;
  lookUpRoom: typeof lookUpRoom;
}

const lanClient: HomeLan = { findRooms, checkHostReachable, lookUpRoom };

const DEFAULT_LAN_PORT = String(LAN_HTTP_PORT);

export function importProgressText({ done, total }: ImportProgress): string {
  return total > 0 ? `Importing… ${done} of ${total} players done.` : 'Importing…';
}

const NO_ROOMS = [
  'No rooms answered the LAN query.',
  'Host a room on the PC first, then tap Find rooms again.',
  'Or type the IP + code (Test connection).',
  `Same WiFi; Windows Firewall inbound UDP ${LAN_DISCOVERY_PORT} and TCP ${LAN_HTTP_PORT}.`,
].join('\n');

export function winRate(stats: Partial<UserRecord['stats']> | undefined): string {
  const played = stats?.gamesPlayed ?? 0;
  if (!played) return '—';
  return `${Math.round(((stats?.wins ?? 0) / played) * 100)}%`;
}

function Box({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="rounded-[var(--radius)] border border-border bg-card p-4">
      <h2 className="mb-3 text-lg font-semibold">{title}</h2>
      {children}
    </section>
  );
}

function Stat({ label, value }: { label: string; value: string | number }) {
  return (
    <div className="flex flex-col items-center">
      <span className="text-2xl font-bold" data-testid={`stat-${label}`}>
        {value}
      </span>
      <span className="text-xs text-slate-400">{label}</span>
    </div>
  );
}

export function HomeScreen({
  user,
  wifi,
  onLogout,
  onBack,
  onNewGame,
  onContinue,
  onJoinLan,
  store = db,
  lan = lanClient,
  confirm = (question) => window.confirm(question),
}: HomeScreenProps) {
  const [saves, setSaves] = useState<MatchRecord[]>([]);
  const [fileMessage, setFileMessage] = useState('');
  const [roomName, setRoomName] = useState('');
  const [address, setAddress] = useState('');
  const [port, setPort] = useState(DEFAULT_LAN_PORT);
  const [code, setCode] = useState('');
  const [lanError, setLanError] = useState('');
  const [importing, setImporting] = useState<ImportProgress | null>(null);
  const [lanSuccess, setLanSuccess] = useState('');
  const [rooms, setRooms] = useState<RoomListing[]>([]);
  const [busy, setBusy] = useState<'search' | 'test' | 'join' | null>(null);
  const chooser = useRef<HTMLInputElement>(null);
  const userid = user.userid;

  const loadSaves = useCallback(async () => {
    try {
      setSaves(await store.listOpenMatches(userid));
    } catch (failure) {
      setFileMessage(errorText(failure));
    }
  }, [store, userid]);

  useEffect(() => {
    void loadSaves();
  }, [loadSaves]);

  const stats = user.stats ?? ({} as Partial<UserRecord['stats']>);

  async function destroy(save: MatchRecord) {
    if (!confirm(`Destroy saved game “${save.title || 'this save'}”? This cannot be undone.`)) return;
    try {
      const reply = await store.deleteMatch(userid, save.game_id);
      if (reply?.ok === false) setFileMessage(reply.error ?? '');
      else await loadSaves();
    } catch (failure) {
      setFileMessage(errorText(failure));
    }
  }

  async function exportDatabase() {
    try {
      const outcome = await store.downloadDatabase();
      if (outcome) setFileMessage(outcome);
    } catch (failure) {
      setFileMessage(errorText(failure));
    }
  }

  // The store reports how far a long import is; the screen stays usable
  // meanwhile.
  async function runImport(...args: Parameters<HomeStore['importDatabase']>) {
    setImporting({ done: 0, total: 0 });
    const stop = store.watchImportProgress(setImporting);
    try {
      return await store.importDatabase(...args);
    } finally {
      stop();
      setImporting(null);
    }
  }

  async function importChosen(file: File) {
    let incoming: ImportFile;
    try {
      incoming = await store.readImportFile(file);
    } catch {
      incoming = null;
    }
    if (!incoming) {
      setFileMessage('Could not read that file.');
      return;
    }
    try {
      const replace = confirm(
        'Import will change this device’s database.\n\nOK = replace EVERYTHING with this file.\nCancel = next you can merge (or abort).',
      );
      if (replace) {
        const reply = await runImport(incoming, { mode: 'replace' });
        setFileMessage(reply.ok ? 'Database replaced. Log in again if needed.' : reply.error ?? '');
        if (reply.ok) onLogout();
        return;
      }
      const merge = confirm(
        'Merge this file into the current database?\n\nOK = merge. If a player already exists: OK on the next box overwrites them (newer game kept by time); Cancel on the next box skips them.\n\nCancel now = abort import.',
      );
      if (!merge) {
        setFileMessage('Import cancelled.');
        return;
      }
      const overwrite = confirm(
        'When a name+password already exists:\n\nOK = overwrite that player (keep newest game by timestamp).\nCancel = skip those players (keep local).',
      );
      const reply = await runImport(incoming, { mode: 'merge', onConflict: overwrite ? 'overwrite' : 'skip' });
      setFileMessage(reply.ok ? 'Merge done.' : reply.error ?? '');
      if (reply.ok) await loadSaves();
    } catch (failure) {
      setFileMessage(errorText(failure));
    }
  }

  function hostRoom() {
    if (!roomName.trim()) {
      setLanError('Name the room first.');
      return;
    }
    setLanError('');
    onNewGame(roomName.trim());
  }

  function clearLines() {
    setLanError('');
    setLanSuccess('');
  }

  async function searchRooms() {
    clearLines();
    setBusy('search');
    try {
      const found = await lan.findRooms();
      setRooms(found);
      if (found.length === 0) setLanError(NO_ROOMS);
    } catch {
      setLanError('Scan failed. Type the host IP and room code, then Test connection.');
    } finally {
      setBusy(null);
    }
  }

  async function testConnection() {
    clearLines();
    const parsed = parseHostAddress(address, port);
    if (!parsed.ok) {
      setLanError(parsed.error);
      return;
    }
    setBusy('test');
    try {
      const reached = await lan.checkHostReachable(parsed.base);
      if (!reached.ok) {
        setLanError(reached.error);
        return;
      }
      const open = reached.hello.rooms ?? [];
      const hosts = reached.hello.addresses ?? [];
      setLanSuccess(
        [
          'Reached host OK.',
          `Rooms open: ${open.length ? open.map((r) => r.code).join(', ') : '(none yet)'}`,
          `Host addresses: ${hosts.length ? hosts.join(', ') : '—'}`,
        ].join('\n'),
      );
      if (open.length === 1 && !code.trim()) setCode(open[0].code);
    } finally {
      setBusy(null);
    }
  }

  async function joinAt(base: string, typedCode: string) {
    clearLines();
    const roomCode = typedCode.trim().toUpperCase();
    if (!base || !roomCode) {
      setLanError('Need IP and room code.');
      return;
    }
    setBusy('join');
    try {
      const reached = await lan.checkHostReachable(base);
      if (!reached.ok) {
        setLanError(reached.error);
        return;
      }
      const found = await lan.lookUpRoom(base, roomCode);
      if (!found?.ok) {
        setLanError(found?.error || 'Room code not found on that PC. Check the code on the host screen.');
        return;
      }
      onJoinLan({ base, code: roomCode, room: found.room });
    } catch (failure) {
      setLanError(errorText(failure));
    } finally {
      setBusy(null);
    }
  }

  function joinTyped() {
    const parsed = parseHostAddress(address, port);
    if (!parsed.ok) {
      setLanError(parsed.error);
      return;
    }
    void joinAt(parsed.base, code);
  }

  const saveList = (empty: boolean) =>
    saves.length === 0 ? (
      empty ? <p className="text-sm text-slate-400">No open games.</p> : null
    ) : (
      <ul className="flex flex-col gap-2">
        {saves.map((save) => (
          <li key={save.game_id} className="flex items-stretch gap-2">
            <button type="button" className={`${quietButtonClass} flex-1 text-left`} onClick={() => save.state && onContinue(save)}>
              <span className="block font-medium">{save.title || 'Game'}</span>
              <span className="block text-xs text-slate-400">{localDateTime(save.updated_at)}</span>
            </button>
            <button type="button" className={quietButtonClass} title="Destroy this save" onClick={() => destroy(save)}>
              Destroy
            </button>
          </li>
        ))}
      </ul>
    );

  return (
    <main className="mx-auto flex min-h-screen max-w-3xl flex-col gap-4 p-6">
      <header className="flex flex-wrap items-center gap-3">
        <h1 className="flex-1 text-2xl font-bold">Hello, {user.name}</h1>
        <BuildStamp />
        <button type="button" className={quietButtonClass} onClick={onBack}>
          ← Back
        </button>
        <button type="button" className={quietButtonClass} onClick={onLogout}>
          Log out
        </button>
      </header>

      <Box title="Statistics">
        <div className="grid grid-cols-4 gap-2">
          <Stat label="Played" value={stats.gamesPlayed ?? 0} />
          <Stat label="Win rate" value={winRate(stats)} />
          <Stat label="Wins" value={stats.wins ?? 0} />
          <Stat label="Losses" value={stats.losses ?? 0} />
        </div>
        <p className="mt-3 text-center text-sm text-slate-400">
          vs bots {stats.vsBots ?? 0} · vs humans {stats.vsHumans ?? 0}
        </p>
      </Box>

      {!wifi && (
        <Box title="This device">
          <button type="button" className={buttonClass} onClick={() => onNewGame()}>
            New game
          </button>
          <h3 className="mb-2 mt-4 font-semibold">Continue</h3>
          {saveList(true)}
        </Box>
      )}

      {wifi && (
        <Box title="WiFi">
          <div className="flex flex-col gap-3">
            <label className="flex flex-col gap-1 text-sm">
              <span className="text-slate-300">Room name</span>
              <input className={fieldClass} placeholder="e.g. Friday Empires" value={roomName} onChange={(e) => setRoomName(e.target.value)} />
            </label>
            <button type="button" className={buttonClass} onClick={hostRoom}>
              Host a room
            </button>
            {saves.length > 0 && (
              <>
                <h3 className="font-semibold">Host a saved game</h3>
                {saveList(false)}
              </>
            )}
            <button type="button" className={quietButtonClass} disabled={busy === 'search'} onClick={() => void searchRooms()}>
              {busy === 'search' ? 'Searching this WiFi…' : 'Find rooms'}
            </button>
            {rooms.length > 0 && (
              <ul className="flex flex-col gap-2" aria-label="Rooms found">
                {rooms.map((room) => (
                  <li key={`${room.address}:${room.port}:${room.code}`}>
                    <button type="button" className={`${quietButtonClass} w-full text-left`} onClick={() => void joinAt(room.base, room.code)}>
                      <span className="block font-medium">
                        {room.roomName || room.hostName} · {room.code}
                      </span>
                      <span className="block text-xs text-slate-400">
                        {room.hostName} · {room.address}:{room.port} · {room.phase} · {room.playerCount} seated
                        {room.optionsSummary && ` · ${room.optionsSummary}`}
                      </span>
                    </button>
                  </li>
                ))}
              </ul>
            )}
            <div className="rounded-[var(--radius)] border border-border p-3">
              <h3 className="mb-2 font-semibold">Join with host IP + room code</h3>
              <p className="mb-2 text-xs text-slate-400">
                PC host screen: use a <span className="text-emerald-300">192.168…</span> IP if listed (not 127.0.0.1, not Hyper-V).
                Port {DEFAULT_LAN_PORT}. Same WiFi. Firewall: inbound TCP {DEFAULT_LAN_PORT} Private + Public.
              </p>
              <div className="flex gap-2">
                <input className={fieldClass} placeholder="192.168.1.20" value={address} onChange={(e) => setAddress(e.target.value)} />
                <input className={`${fieldClass} w-28`} placeholder={DEFAULT_LAN_PORT} value={port} onChange={(e) => setPort(e.target.value)} />
                <input className={`${fieldClass} w-28`} placeholder="CODE" value={code} onChange={(e) => setCode(e.target.value.toUpperCase())} />
              </div>
              <div className="mt-2 flex gap-2">
                <button type="button" className={quietButtonClass} disabled={busy === 'test' || busy === 'join'} onClick={() => void testConnection()}>
                  {busy === 'test' ? 'Testing…' : 'Test connection'}
                </button>
                <button type="button" className={quietButtonClass} disabled={busy === 'test' || busy === 'join'} onClick={joinTyped}>
                  {busy === 'join' ? 'Connecting…' : 'Join'}
                </button>
              </div>
            </div>
            {lanSuccess && <p className="whitespace-pre-line text-sm text-emerald-300">{lanSuccess}</p>}
            {lanError && <p className="whitespace-pre-line text-sm text-amber-300">{lanError}</p>}
          </div>
        </Box>
      )}

      <Box title="Database file">
        <div className="flex gap-2">
          <button type="button" className={quietButtonClass} onClick={exportDatabase}>
            Export brennix.db
          </button>
          <button type="button" className={quietButtonClass} onClick={() => chooser.current?.click()}>
            Import brennix.db
          </button>
          <input
            ref={chooser}
            type="file"
            accept=".db,.json,.brennix"
            className="hidden"
            data-testid="import-chooser"
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file) void importChosen(file);
            }}
          />
        </div>
        {importing && (
          <div role="status" className="mt-2 flex flex-col gap-1 text-sm text-slate-300">
            <span>{importProgressText(importing)}</span>
            <progress max={importing.total || undefined} value={importing.total ? importing.done : undefined} />
          </div>
        )}
        {fileMessage && <p className="mt-2 text-sm text-amber-300">{fileMessage}</p>}
      </Box>
    </main>
  );
}
