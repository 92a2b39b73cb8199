import { BrickWall, Flag, Shield, Skull, Tent, type LucideIcon } from 'lucide-react';
import type { BoardMode } from '../engine/gameOptions';

// The fixed tables of the new-game screen.

export const MAX_PLAYERS = 10; // also the most seats of a LAN room
export const MIN_PLAYERS = 3; // on LAN, counting seats that are not open

// Bots are named in the order they are added.
export const BOT_NAMES = [
  'Bot Alpha',
  'Bot Beta',
  'Bot Gamma',
  'Bot Delta',
  'Bot Epsilon',
  'Bot Zeta',
  'Bot Eta',
  'Bot Theta',
  'Bot Iota',
  'Bot Kappa',
] as const;

// The Empires bots' army doctrines; the value is what the army bot reads.
export interface Doctrine {
  value: number;
  name: string;
  icon: LucideIcon;
  hint: string;
}

export const BOT_DOCTRINES: readonly Doctrine[] = [
  { value: 0, name: 'Passive', icon: Tent, hint: 'Civil first. Park one army on a city for bandits. Never move or fight' },
  { value: 1, name: 'Guard', icon: Shield, hint: 'Towns and cities first. More guards, move to cover. Can break a road to stall' },
  { value: 2, name: 'Barrier', icon: BrickWall, hint: 'Hold and block as Guard, plus take an easy undefended town when they can' },
  { value: 3, name: 'Resources', icon: Flag, hint: 'Settle over conquest. Towns and cities. Conquer for production / a settle' },
  { value: 4, name: 'Exterminate', icon: Skull, hint: 'Wipe others. Conquest over new settling, but cities still fund the war' },
];

export const BOARD_SIZES: readonly { label: string; radius: number }[] = [
  { label: 'Small', radius: 2 },
  { label: 'Medium', radius: 3 },
  { label: 'Large', radius: 4 },
  { label: 'Huge', radius: 6 },
  { label: 'Max', radius: 10 },
];

// Tiles of a board of this radius.
export function hexCount(radius: number): number {
  return 3 * radius * (radius + 1) + 1;
}

export const BOARD_STYLES: readonly { id: BoardMode; label: string; description: string }[] = [
  { id: 'random', label: 'Random', description: 'Balanced, no stacking' },
  { id: 'classic', label: 'Classic', description: 'Desert in the middle' },
  { id: 'custom', label: 'Custom', description: 'Design every hex' },
];
