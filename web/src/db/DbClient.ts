// The frontend's only way to the player store. Player functions never throw:
// a failed call becomes {ok: false, error} so that forms show it like any
// refusal. Saved-game functions, the export and the imports throw, and their
// callers show the text.
import { DB_FILE_NAME, bytesToBase64, base64ToBytes, isSqliteImportFile } from './importFile';
import { LEGACY_FORMAT, isLegacyExport, readLegacyExport } from './legacyStore';
import { dbRequest, exportBase64, importProgress, isDesktopBuild, safeDbRequest } from './transport';
import type {
  DbReply,
  ImportFile,
  ImportOptions,
  ImportProgress,
  MatchRecord,
  NewUserFields,
  SaveInput,
  StatsDelta,
} from './types';

export { DB_FILE_NAME, hasSqliteHeader, readImportFile, bytesToBase64 } from './importFile';
export { LEGACY_DB_NAME, LEGACY_FORMAT, LEGACY_KEY, LEGACY_STORE_NAME } from './legacyStore';
export type * from './types';

export const NOT_A_DATABASE_FILE = "Not a Brenni's database file.";
export const EXPORT_UNAVAILABLE = 'Database export unavailable.';
export const SQLITE_MIME_TYPE = 'application/x-sqlite3';
export const PROGRESS_POLL_MS = 250;

let ready = false;
let pending: Promise<DbReply> | null = null;

async function importLegacyIfEmpty(): Promise<void> {
  const document = await readLegacyExport();
  if (isLegacyExport(document)) await dbRequest('/import/legacy-json-if-empty', { incoming: document });
}

async function initDatabaseOnce(): Promise<DbReply> {
  const opened = (await safeDbRequest('/init', {})) as DbReply;
  if (!opened || opened.ok === false) return opened;
  try {
    await importLegacyIfEmpty();
  } catch {
    // The old document is a convenience; the store works without it.
  }
  ready = true;
  return { ok: true };
}

// Opens the store once per page life; concurrent callers share one attempt,
// and a failed attempt is tried again by the next call.
export async function ensureDatabase(): Promise<DbReply> {
  if (ready) return { ok: true };
  if (!pending) pending = initDatabaseOnce();
  const result = await pending;
  if (!result || result.ok === false) pending = null;
  return result;
}

export async function createUser(fields: NewUserFields): Promise<DbReply> {
  const init = await ensureDatabase();
  if (!init.ok) return init;
  const { name, password, firstName, lastName } = fields;
  return (await safeDbRequest('/users/create', { name, password, firstName, lastName })) as DbReply;
}

export async function loginUser(name: string, password: string): Promise<DbReply> {
  const init = await ensureDatabase();
  if (!init.ok) return init;
  return (await safeDbRequest('/users/login', { name, password })) as DbReply;
}

export async function loginOrCreateUser(fields: NewUserFields): Promise<DbReply> {
  await ensureDatabase();
  const { name, password, firstName, lastName } = fields;
  return (await safeDbRequest('/users/login-or-create', { name, password, firstName, lastName })) as DbReply;
}

export async function resetPassword(
  firstName: string,
  lastName: string,
  newPassword: string,
  userName = '',
): Promise<DbReply> {
  await ensureDatabase();
  return (await safeDbRequest('/users/reset-password', { firstName, lastName, newPassword, userName })) as DbReply;
}

export async function listOpenMatches(userid: number): Promise<MatchRecord[]> {
  await ensureDatabase();
  return (await dbRequest('/matches/open', { userid })) as MatchRecord[];
}

// The saved record, or the store's refusal when the game id is another
// player's save.
export async function saveMatch(userid: number, save: SaveInput): Promise<MatchRecord | DbReply> {
  await ensureDatabase();
  return (await dbRequest('/matches/save', {
    userid,
    gameId: save.gameId,
    state: save.state,
    title: save.title,
  })) as MatchRecord | DbReply;
}

export async function deleteMatch(userid: number, gameId: string): Promise<DbReply> {
  await ensureDatabase();
  return (await dbRequest('/matches/delete', { userid, gameId })) as DbReply;
}

export async function recordFinishedMatch(userid: number, gameId: string, statsDelta: StatsDelta): Promise<DbReply> {
  await ensureDatabase();
  return (await dbRequest('/matches/record-finished', { userid, gameId, statsDelta })) as DbReply;
}

export async function exportDatabaseBlob(): Promise<Blob> {
  const text = await exportBase64();
  if (text === null) throw new Error(EXPORT_UNAVAILABLE);
  const bytes = base64ToBytes(text);
  return new Blob([bytes.buffer as ArrayBuffer], { type: SQLITE_MIME_TYPE });
}

export async function exportDatabase(): Promise<Blob> {
  await ensureDatabase();
  return exportDatabaseBlob();
}

// The desktop shell's word on a download it saved (src/lib/download_saver).
export const DOWNLOAD_OUTCOME_EVENT = 'brennix-download';
interface DownloadOutcome {
  path?: unknown;
  error?: unknown;
  cancelled?: unknown;
}

function nextDownloadOutcome(): Promise<DownloadOutcome> {
  return new Promise((resolve) => {
    window.addEventListener(DOWNLOAD_OUTCOME_EVENT, (event) => resolve(((event as CustomEvent).detail ?? {}) as DownloadOutcome), {
      once: true,
    });
  });
}

function outcomeNotice(outcome: DownloadOutcome): string | null {
  if (outcome.cancelled === true) return null;
  if (typeof outcome.path === 'string' && outcome.path) return `Exported ${DB_FILE_NAME} to ${outcome.path}.`;
  const reason = typeof outcome.error === 'string' && outcome.error ? outcome.error.replace(/\.$/, '') : 'the file was not written';
  return `Could not save ${DB_FILE_NAME}: ${reason}.`;
}

// Offers the exported database to the player as the download "brennix.db".
// The desktop shell asks where it goes; then the answer is the notice of
// where it went or why not (null when the player cancelled), and the file's
// address lives until the shell has read it.
export async function downloadDatabase(): Promise<string | null> {
  const blob = await exportDatabase();
  const outcome = (await isDesktopBuild()) ? nextDownloadOutcome() : null;
  const address = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = address;
  link.download = DB_FILE_NAME;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
  }
  try {
    return outcome ? outcomeNotice(await outcome) : null;
  } finally {
    URL.revokeObjectURL(address);
  }
}

export async function importDatabase(file: ImportFile, options: ImportOptions): Promise<DbReply> {
  await ensureDatabase();
  if (!file) return { ok: false, error: NOT_A_DATABASE_FILE };
  if (isSqliteImportFile(file)) {
    const body: Record<string, unknown> = {
      data: bytesToBase64(file.__sqliteBuffer),
      filename: file.__filename || DB_FILE_NAME,
      mode: options.mode === 'replace' ? 'replace' : 'merge',
    };
    if (options.onConflict !== undefined) body.onConflict = options.onConflict;
    return (await dbRequest('/import/sqlite', body)) as DbReply;
  }
  if ((file as { format?: unknown }).format !== LEGACY_FORMAT) return { ok: false, error: NOT_A_DATABASE_FILE };
  return (await dbRequest('/import/legacy-json', {
    incoming: file,
    mode: options.mode,
    onConflict: options.onConflict,
  })) as DbReply;
}

// Asks the store every PROGRESS_POLL_MS how far its running import is and
// reports each answer while one runs, until the returned stop is called.
export function watchImportProgress(onProgress: (progress: ImportProgress) => void): () => void {
  let stopped = false;
  let asking = false;
  const timer = setInterval(async () => {
    if (asking) return;
    asking = true;
    const reading = await importProgress();
    asking = false;
    if (!stopped && reading?.running) onProgress({ done: reading.done, total: reading.total });
  }, PROGRESS_POLL_MS);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}
