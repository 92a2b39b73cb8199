import { invoke } from '../platform/bridge';

export const REMEMBER_KEY = 'brennix-remember';

export interface RememberedLogin {
  remember: boolean;
  name: string;
  password: string;
}

// Seals and opens the password with the user's own protection on this
// device; null when that is not possible (the password is then not kept).
export interface SecretBox {
  seal(text: string): Promise<string | null>;
  open(sealed: string): Promise<string | null>;
}

async function answerField(command: string, args: Record<string, unknown>, field: string): Promise<string | null> {
  try {
    const answer = (await invoke(command, args)) as Record<string, unknown> | null;
    const value = answer?.ok === true ? answer[field] : undefined;
    return typeof value === 'string' ? value : null;
  } catch {
    return null;
  }
}

export const nativeSecretBox: SecretBox = {
  seal: (text) => answerField('secret_seal', { text }, 'sealed'),
  open: (sealed) => answerField('secret_open', { sealed }, 'text'),
};

// The stored record is {name, sealed}; earlier versions wrote {name,
// password} with the password as typed, which is still read once.
interface StoredRecord {
  name?: unknown;
  sealed?: unknown;
  password?: unknown;
}

function readRecord(storage: Storage): StoredRecord | null {
  try {
    const text = storage.getItem(REMEMBER_KEY);
    if (text === null) return null;
    const record = JSON.parse(text) as unknown;
    return typeof record === 'object' && record !== null && !Array.isArray(record) ? (record as StoredRecord) : null;
  } catch {
    return null;
  }
}

async function writeRecord(storage: Storage, box: SecretBox, name: string, password: string): Promise<void> {
  const sealed = password ? await box.seal(password) : null;
  // Without protection the password is left out rather than kept in the clear.
  const record: StoredRecord = sealed ? { name, sealed } : { name };
  try {
    storage.setItem(REMEMBER_KEY, JSON.stringify(record));
  } catch {
    // A full or refused storage only costs the convenience.
  }
}

export function forgetRememberedLogin(storage: Storage): void {
  try {
    storage.removeItem(REMEMBER_KEY);
  } catch {
    // Nothing was kept, or nothing can be.
  }
}

export async function loadRememberedLogin(storage: Storage, box: SecretBox): Promise<RememberedLogin> {
  const record = readRecord(storage);
  if (!record) return { remember: false, name: '', password: '' };
  const name = typeof record.name === 'string' ? record.name : '';
  if (typeof record.sealed === 'string') {
    return { remember: true, name, password: (await box.open(record.sealed)) ?? '' };
  }
  const plain = typeof record.password === 'string' ? record.password : '';
  if (record.password !== undefined) await writeRecord(storage, box, name, plain);
  return { remember: true, name, password: plain };
}

export async function saveRememberedLogin(
  storage: Storage,
  box: SecretBox,
  remember: boolean,
  name: string,
  password: string,
): Promise<void> {
  if (!remember) forgetRememberedLogin(storage);
  else await writeRecord(storage, box, name, password);
}
