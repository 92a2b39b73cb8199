import {
  catalogue,
  clampAggression,
  clampDifficulty,
  defaultFogOptions,
  defaultVpTarget,
  normalizeExpansions,
} from '../engine/catalogue';
import type { BoardMode, MapGeography, PieceLimits, SevenMode } from '../engine/gameOptions';
import type { ExpansionFlags, FogOptions } from '../engine/gameState';
import { DEATHMATCH_FORCES, DEFAULT_PIECE_LIMITS, readLimit, type PieceMode } from './pieceLimits';
import { BOT_NAMES, MAX_PLAYERS, MIN_PLAYERS } from './setupTables';
import { readWholeNumber } from './wholeNumber';

// What the new-game screen holds while it is open, and every change the
// user can make to it. Each change is a pure function from the old choices
// to the new ones, so the rules that couple one control to another live
// here and not in the view.

export type SeatChoice = 'random' | number;

export interface SetupChoices {
  humanCount: number; // 1..10
  botCount: number; // 0..9
  radius: number;
  boardMode: BoardMode;
  seatChoice: SeatChoice; // the first human's turn position
  vpTarget: number; // 3..50
  vpTargetEdited: boolean; // once set by hand, the target no longer follows the modules
  sevenMode: SevenMode;
  startingTowns: number; // 1..5
  pieceMode: PieceMode;
  customLimits: PieceLimits;
  expansions: ExpansionFlags;
  mapGeography: MapGeography;
  botArmyAggression: number; // 0..4
  botDifficulty: number; // 1..5
  botDoctrines: (number | null)[]; // one per local bot; null follows the table
  deathmatch: boolean; // the switch; it counts only while Empires is on
  fogOfWar: FogOptions;
  playerColors: string[]; // one per local player, humans first
}

export type ExpansionFlag = keyof ExpansionFlags;

export const VP_MIN = 3;
export const VP_MAX = 50;
export const STARTING_TOWNS_MAX = 5;
const BASE_GAME = Object.freeze({}) as ExpansionFlags; // no module switched on
const DEATHMATCH_DOCTRINE = 4;

export function initialChoices(): SetupChoices {
  const flags = catalogue().defaultExpansionFlags;
  return fitPlayers({
    humanCount: 1,
    botCount: 3,
    radius: 2,
    boardMode: 'random',
    seatChoice: 'random',
    vpTarget: defaultVpTarget(flags),
    vpTargetEdited: false,
    sevenMode: 'normal',
    startingTowns: catalogue().defaultStartingTowns,
    pieceMode: 'default',
    customLimits: { ...DEFAULT_PIECE_LIMITS },
    expansions: { ...flags },
    mapGeography: 'islands',
    botArmyAggression: 0,
    botDifficulty: 3,
    botDoctrines: [],
    deathmatch: false,
    fogOfWar: defaultFogOptions(flags),
    playerColors: [],
  });
}

// None of the five modules is on.
export function isBaseGame(flags: ExpansionFlags): boolean {
  return catalogue().expansionCatalogue.every((info) => !flags[info.id]);
}

export function localPlayerCount(choices: SetupChoices): number {
  return choices.humanCount + choices.botCount;
}

// The target follows the modules' default until it has been set by hand.
function withExpansions(choices: SetupChoices, expansions: ExpansionFlags): SetupChoices {
  const vpTarget = choices.vpTargetEdited ? choices.vpTarget : defaultVpTarget(expansions);
  return { ...choices, expansions, vpTarget };
}

export function toggleModule(choices: SetupChoices, flag: ExpansionFlag): SetupChoices {
  let flags = { ...choices.expansions, [flag]: !choices.expansions[flag] };
  let { deathmatch, fogOfWar } = choices;
  if (flag === 'empires' && !flags.empires) {
    // Empires' own options and its Deathmatch go with it.
    flags = { ...flags, empiresMaritime: false, empiresRubbleClear: false, empiresShoreChoice: false };
    deathmatch = false;
  }
  flags = normalizeExpansions(flags);
  // Water & Steam brings fog of war; switching it either way resets all four.
  if (flag === 'waterSteam') fogOfWar = defaultFogOptions(flags);
  return withExpansions({ ...choices, deathmatch, fogOfWar }, flags);
}

// The base button clears every module but leaves the Deathmatch switch.
export function chooseBaseGame(choices: SetupChoices): SetupChoices {
  const flags = catalogue().defaultExpansionFlags;
  return withExpansions({ ...choices, fogOfWar: defaultFogOptions(flags) }, { ...flags });
}

export function turnOnEmpiresPackage(choices: SetupChoices): SetupChoices {
  const flags: ExpansionFlags = {
    voyagers: true,
    citiesGuards: true,
    lakesMarkets: true,
    empires: true,
    empiresMaritime: true,
    empiresRubbleClear: false,
    empiresShoreChoice: false,
    waterSteam: true,
  };
  const fogOfWar: FogOptions = { enabled: true, fogTiles: true, fogEnemy: true, fogPorts: true };
  return withExpansions({ ...choices, fogOfWar, mapGeography: 'islands' }, flags);
}

export function setFog(choices: SetupChoices, key: keyof FogOptions, on: boolean): SetupChoices {
  return { ...choices, fogOfWar: { ...choices.fogOfWar, [key]: on } };
}

// Switching it on suggests the rest of a Deathmatch; each stays changeable.
export function setDeathmatch(choices: SetupChoices, on: boolean): SetupChoices {
  if (!on) return { ...choices, deathmatch: false };
  return {
    ...choices,
    deathmatch: true,
    pieceMode: 'unlimited',
    botArmyAggression: DEATHMATCH_DOCTRINE,
    customLimits: { ...choices.customLimits, forces: Math.max(choices.customLimits.forces, DEATHMATCH_FORCES) },
  };
}

export function deathmatchInPlay(choices: SetupChoices): boolean {
  return choices.deathmatch && choices.expansions.empires;
}

// The two sliders keep the table at 3..10 players by moving the other one.
export function setHumanCount(choices: SetupChoices, humans: number): SetupChoices {
  const botCount = Math.min(MAX_PLAYERS - humans, Math.max(MIN_PLAYERS - humans, choices.botCount));
  return fitPlayers({ ...choices, humanCount: humans, botCount });
}

export function setBotCount(choices: SetupChoices, bots: number): SetupChoices {
  const humanCount = Math.min(MAX_PLAYERS - bots, Math.max(MIN_PLAYERS - bots, choices.humanCount));
  return fitPlayers({ ...choices, humanCount, botCount: bots });
}

// After a change of the player count: one colour per player (new players
// take the first palette colour not yet used), one doctrine per bot, and a
// turn position that still exists.
function fitPlayers(choices: SetupChoices): SetupChoices {
  const count = localPlayerCount(choices);
  const palette = catalogue().playerPalette;
  const playerColors = choices.playerColors.slice(0, count);
  while (playerColors.length < count) {
    playerColors.push(palette.find((color) => !playerColors.includes(color)) ?? palette[0]);
  }
  const botDoctrines = Array.from({ length: choices.botCount }, (_, j) => choices.botDoctrines[j] ?? null);
  const seatChoice = choices.seatChoice !== 'random' && choices.seatChoice > count ? 'random' : choices.seatChoice;
  return { ...choices, playerColors, botDoctrines, seatChoice };
}

export function stepVpTarget(choices: SetupChoices, delta: number): SetupChoices {
  const vpTarget = Math.min(VP_MAX, Math.max(VP_MIN, choices.vpTarget + delta));
  return { ...choices, vpTarget, vpTargetEdited: true };
}

// A typed target: empty, zero or unreadable counts as the base game's target.
export function readVpTarget(text: string): number {
  return readWholeNumber(text, { min: VP_MIN, max: VP_MAX, unreadable: defaultVpTarget(BASE_GAME) });
}

export function commitVpTarget(choices: SetupChoices, text: string): SetupChoices {
  return { ...choices, vpTarget: readVpTarget(text), vpTargetEdited: true };
}

export function commitCustomLimit(choices: SetupChoices, key: keyof PieceLimits, text: string): SetupChoices {
  return { ...choices, customLimits: { ...choices.customLimits, [key]: readLimit(text) } };
}

export function setBotDifficulty(choices: SetupChoices, value: unknown): SetupChoices {
  return { ...choices, botDifficulty: clampDifficulty(value) };
}

export function setTableDoctrine(choices: SetupChoices, value: unknown): SetupChoices {
  return { ...choices, botArmyAggression: clampAggression(value) };
}

// A bot's own doctrine; null makes it follow the table's.
export function setBotDoctrine(choices: SetupChoices, bot: number, value: number | null): SetupChoices {
  const botDoctrines = choices.botDoctrines.map((d, j) => (j === bot ? (value === null ? null : clampAggression(value)) : d));
  return { ...choices, botDoctrines };
}

export function setPlayerColor(choices: SetupChoices, row: number, color: string): SetupChoices {
  return { ...choices, playerColors: choices.playerColors.map((c, i) => (i === row ? color : c)) };
}

// The players of this device, in seat order: the humans, then the bots.
export interface LocalPlayer {
  name: string;
  isBot: boolean;
  color: string;
  botIndex: number | null; // position among the bots
}

// The first person of this device is addressed as "You".
export const LOCAL_PLAYER_NAME = 'You';

function localHumanName(position: number): string {
  return position === 0 ? LOCAL_PLAYER_NAME : `Player ${position + 1}`;
}

export function localPlayers(choices: SetupChoices): LocalPlayer[] {
  const humans = Array.from({ length: choices.humanCount }, (_, i) => ({
    name: localHumanName(i),
    isBot: false,
    color: choices.playerColors[i],
    botIndex: null,
  }));
  const bots = Array.from({ length: choices.botCount }, (_, j) => ({
    name: BOT_NAMES[j],
    isBot: true,
    color: choices.playerColors[choices.humanCount + j],
    botIndex: j,
  }));
  return [...humans, ...bots];
}

// How a view asks for a change: with the change itself, applied to the
// latest choices.
export type ChangeChoices = (update: (choices: SetupChoices) => SetupChoices) => void;
