// The shapes the native store answers with (see the store's request paths).

export interface UserStats {
  gamesPlayed: number;
  wins: number;
  losses: number;
  vsBots: number;
  vsHumans: number;
}

// A player account; the store never sends its password.
export interface UserRecord {
  userid: number;
  name: string;
  first_name: string;
  last_name: string;
  stats: UserStats;
  created_at: string;
  updated_at: string;
}

export interface MatchRecord {
  game_id: string;
  userid: number;
  title: string;
  status: string;
  state: unknown;
  updated_at: string;
}

// Most answers: ok, an error sentence when not ok, and request-specific keys.
export interface DbReply {
  ok: boolean;
  error?: string;
  user?: UserRecord;
  path?: string;
  skipped?: boolean;
  replaced?: boolean;
  merged?: boolean;
}

// Each flag that is exactly true adds one to its counter.
export interface StatsDelta {
  played?: boolean;
  win?: boolean;
  loss?: boolean;
  vsBots?: boolean;
  vsHumans?: boolean;
}

export interface NewUserFields {
  name: string;
  password: string;
  firstName: string;
  lastName: string;
}

export interface SaveInput {
  gameId: string;
  state: unknown;
  title?: string;
}

// A chosen file that starts like an SQLite database.
export interface SqliteImportFile {
  __sqliteBuffer: Uint8Array;
  __filename: string;
}

// What readImportFile found: SQLite bytes, the parsed JSON value, or null.
export type ImportFile = SqliteImportFile | unknown;

export interface ImportOptions {
  mode: string;
  onConflict?: string;
}

// The store's answer about its running import: players done of all.
export interface ImportProgressReading {
  ok: boolean;
  running: boolean;
  done: number;
  total: number;
}

export interface ImportProgress {
  done: number;
  total: number;
}
