// Reading and recognising a file the player chose for import, and the Base64
// form in which database bytes cross the command bridge.
import type { ImportFile, SqliteImportFile } from './types';

export const DB_FILE_NAME = 'brennix.db';
const SQLITE_HEADER = 'SQLite format 3\u0000';

export function hasSqliteHeader(bytes: Uint8Array | null | undefined): boolean {
  if (!bytes || bytes.length < 16) return false;
  return new TextDecoder('utf-8').decode(bytes.subarray(0, 16)) === SQLITE_HEADER;
}

export function isSqliteImportFile(file: unknown): file is SqliteImportFile {
  return typeof file === 'object' && file !== null && '__sqliteBuffer' in file;
}

// Each byte as one character, then standard Base64.
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;  // keeps String.fromCharCode's argument list small
  for (let start = 0; start < bytes.length; start += chunk) {
    binary += String.fromCharCode(...bytes.subarray(start, start + chunk));
  }
  return btoa(binary);
}

export function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export async function readImportFile(file: Blob & { name?: string }): Promise<ImportFile> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (hasSqliteHeader(bytes)) return { __sqliteBuffer: bytes, __filename: file.name || DB_FILE_NAME };
  try {
    return JSON.parse(new TextDecoder('utf-8').decode(bytes)) as unknown;
  } catch {
    return null;
  }
}
