// How a store request reaches the store: the mobile plug-in on a native
// mobile build, the desktop shell's `db_request` command on the desktop, and
// nothing in a plain browser.
import type { DbPlugin } from './mobileBridge';
import type { ImportProgressReading } from './types';

export const DB_PLUGIN_NAME = 'BrennixDb';
export const NO_TRANSPORT = 'Database is unavailable in this build.';
export const NO_PLUGIN = 'BrennixDb native plugin is not loaded in this build.';

let cachedPlugin: DbPlugin | undefined;

// Command rejections carry the store's text as a plain string; callers get an
// Error with that text as its message.
export function asError(failure: unknown): Error {
  return failure instanceof Error ? failure : new Error(String(failure));
}

export function errorText(failure: unknown): string {
  if (failure instanceof Error && failure.message) return failure.message;
  return String(failure);
}

async function loadMobileBridge() {
  const module = await import('./mobileBridge');
  return module.loadMobileBridge();
}

async function loadShell() {
  return import('../platform/bridge');
}

function isDbPlugin(value: unknown): value is DbPlugin {
  return typeof value === 'object' && value !== null && typeof (value as DbPlugin).request === 'function';
}

export function unwrapNativeResult(value: unknown): unknown {
  if (typeof value === 'object' && value !== null && Object.prototype.hasOwnProperty.call(value, '__brennix')) {
    return (value as { __brennix: unknown }).__brennix;
  }
  return value;
}

export async function isNativeMobileApp(): Promise<boolean> {
  return (await loadMobileBridge()).isNativePlatform();
}

export async function isDesktopBuild(): Promise<boolean> {
  try {
    return (await loadShell()).isDesktopShell();
  } catch {
    return false;
  }
}

export async function getNativeDbPlugin(): Promise<DbPlugin | undefined> {
  if (cachedPlugin) return cachedPlugin;
  const bridge = await loadMobileBridge();
  if (!bridge.isNativePlatform()) return undefined;
  const registered = bridge.registeredPlugin(DB_PLUGIN_NAME);
  if (isDbPlugin(registered)) {
    cachedPlugin = registered;
  } else if (bridge.isPluginAvailable?.(DB_PLUGIN_NAME) && bridge.pluginProxy) {
    cachedPlugin = bridge.pluginProxy(DB_PLUGIN_NAME) as DbPlugin;
  } else {
    throw new Error(NO_PLUGIN);
  }
  return cachedPlugin;
}

async function requirePlugin(): Promise<DbPlugin> {
  const plugin = await getNativeDbPlugin();
  if (!plugin) throw new Error(NO_PLUGIN);
  return plugin;
}

export async function nativeDbRequest(path: string, body?: unknown): Promise<unknown> {
  const plugin = await requirePlugin();
  try {
    return unwrapNativeResult(await plugin.request({ path, body: body ?? null }));
  } catch (failure) {
    throw asError(failure);
  }
}

export async function ipcDbRequest(path: string, body?: unknown): Promise<unknown> {
  const shell = await loadShell();
  try {
    return await shell.invoke('db_request', { path, body: body ?? null });
  } catch (failure) {
    throw asError(failure);
  }
}

// The store's reply; throws when there is no transport or the call fails.
export async function dbRequest(path: string, body?: unknown): Promise<unknown> {
  if (await isNativeMobileApp()) return nativeDbRequest(path, body);
  if (await isDesktopBuild()) return ipcDbRequest(path, body);
  throw new Error(NO_TRANSPORT);
}

// The store's reply, or {ok: false, error} instead of any failure.
export async function safeDbRequest(path: string, body?: unknown): Promise<unknown> {
  try {
    return await dbRequest(path, body);
  } catch (failure) {
    return { ok: false, error: errorText(failure) };
  }
}

// The database file as Base64 text from whichever side holds the store, or
// null when no side does.
export async function exportBase64(): Promise<string | null> {
  try {
    if (await isNativeMobileApp()) return String(unwrapNativeResult(await (await requirePlugin()).exportDb()));
    if (await isDesktopBuild()) return String(await (await loadShell()).invoke('db_export', {}));
  } catch (failure) {
    throw asError(failure);
  }
  return null;
}

// How far the store's running import is, on the desktop build; null where
// the store cannot tell (a mobile build, a plain browser) or the question
// fails.
export async function importProgress(): Promise<ImportProgressReading | null> {
  try {
    if (!(await isDesktopBuild())) return null;
    return (await (await loadShell()).invoke('db_import_progress', {})) as ImportProgressReading;
  } catch {
    return null;
  }
}
