// The controller's state: what every screen is drawn from, and the rules
// that read it (which screen shows, who this screen plays for).
import type { MatchRecord, UserRecord } from '../db/DbClient';
import type { GameState, PlayerId } from '../engine/gameState';
import type { Game } from './gameEngine';
import { viewerPlayerId, type JoinRequest, type RoomSession } from './lanRoom';

export type AppMode = 'device' | 'wifi';

// The logged-in player; the typed password stays in memory for a LAN join.
export interface UserSession extends UserRecord {
  password: string;
}

export interface CustomBoardStep {
  players: unknown[];
  radius: number;
  options: Record<string, unknown>;
}

export type SaveKind = 'stay' | 'quit';

export interface SaveDialog {
  kind: SaveKind;
  name: string;
  saves: MatchRecord[];
  error: string;
}

export type Screen = 'login' | 'mode' | 'home' | 'boardEditor' | 'setup' | 'gameOver' | 'play';

export interface Notice {
  text: string;
  tone: 'info' | 'error';
  // The screen an information notice belongs to: it goes when that screen
  // is left. An error stays until it is dismissed.
  screen?: Screen;
}

export interface ControllerState {
  session: UserSession | null;
  mode: AppMode | null;
  setupOpen: boolean;
  game: Game | null;
  customBoardStep: CustomBoardStep | null;
  saveDialog: SaveDialog | null;
  battle: unknown;
  room: RoomSession | null;
  notice: Notice | null;
  joinRequest: JoinRequest | null;
}

export const initialState: ControllerState = {
  session: null,
  mode: null,
  setupOpen: false,
  game: null,
  customBoardStep: null,
  saveDialog: null,
  battle: null,
  room: null,
  notice: null,
  joinRequest: null,
};

// The first screen whose condition holds.
export function deriveScreen(state: ControllerState): Screen {
  if (!state.session) return 'login';
  if (!state.mode) return 'mode';
  if (!state.game && !state.setupOpen && !state.customBoardStep) return 'home';
  if (state.customBoardStep) return 'boardEditor';
  if (!state.game) return 'setup';
  if (state.game.state.phase === 'gameover') return 'gameOver';
  return 'play';
}

// This screen's player: on a LAN host or guest the room's seat, else none.
export function viewerPlayer(state: ControllerState): PlayerId | null {
  if (state.mode !== 'wifi') return null;
  return viewerPlayerId(state.game?.state, state.room, state.session?.userid);
}

// Whether this screen may act for a player: with no viewer (this device)
// every player that is not a bot, else only the viewer.
export function mayActFor(game: GameState, viewer: PlayerId | null, player: PlayerId): boolean {
  if (viewer !== null) return player === viewer;
  const seat = game.players[player];
  return seat !== undefined && !seat.isBot;
}
