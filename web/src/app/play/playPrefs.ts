import type { BattleRecord, PlayerState } from '../../engine/gameState';

// The play screen's preferences kept in local storage: the arrangement of
// its panes and which battles open the dice window.

export type Arrangement = 'columns' | 'boardTop';
export type ColumnOrder = 'pba' | 'bpa' | 'apb' | 'pab';
export type PanelOrder = 'pa' | 'ap';
export type SideWidth = 'narrow' | 'normal' | 'wide';

export interface PlayLayout {
  arrangement: Arrangement;
  columnOrder: ColumnOrder;
  panelOrder: PanelOrder;
  sideWidth: SideWidth;
}

export const ARRANGEMENTS: Record<Arrangement, string> = { columns: '3 columns', boardTop: 'Board up · panels below' };
export const COLUMN_ORDERS: Record<ColumnOrder, string> = {
  pba: 'Players | Board | Actions',
  bpa: 'Board | Players | Actions',
  apb: 'Actions | Board | Players',
  pab: 'Players | Actions | Board',
};
export const PANEL_ORDERS: Record<PanelOrder, string> = { pa: 'Players | Actions', ap: 'Actions | Players' };
export const SIDE_WIDTHS: Record<SideWidth, string> = { narrow: 'Narrow sides', normal: 'Normal sides', wide: 'Wide sides' };
const SIDE_TRACKS: Record<SideWidth, string> = { narrow: 'minmax(0,160px)', normal: 'minmax(0,220px)', wide: 'minmax(0,300px)' };

export const DEFAULT_LAYOUT: PlayLayout = { arrangement: 'columns', columnOrder: 'pba', panelOrder: 'pa', sideWidth: 'normal' };
export const LAYOUT_KEY = 'brennix.playLayout.v1';
export const BATTLE_KEY = 'brennix-battle-show';

export const WIDE_LAYOUT_QUERY = '(orientation: landscape), (min-width: 768px)';
export const SHORT_LANDSCAPE_QUERY = '(orientation: landscape) and (max-height: 600px)';

function known<T extends string>(table: Record<T, string>, value: unknown, fallback: T): T {
  return typeof value === 'string' && Object.hasOwn(table, value) ? (value as T) : fallback;
}

function readJson(key: string): unknown {
  try {
    const text = window.localStorage.getItem(key);
    return text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
}

function writeJson(key: string, value: unknown) {
  try {
    window.localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // The change holds for this run of the program.
  }
}

export function loadPlayLayout(): PlayLayout {
  const stored = readJson(LAYOUT_KEY);
  const record = stored && typeof stored === 'object' ? (stored as Record<string, unknown>) : {};
  return {
    arrangement: known(ARRANGEMENTS, record.arrangement, DEFAULT_LAYOUT.arrangement),
    columnOrder: known(COLUMN_ORDERS, record.columnOrder, DEFAULT_LAYOUT.columnOrder),
    panelOrder: known(PANEL_ORDERS, record.panelOrder, DEFAULT_LAYOUT.panelOrder),
    sideWidth: known(SIDE_WIDTHS, record.sideWidth, DEFAULT_LAYOUT.sideWidth),
  };
}

export function savePlayLayout(layout: PlayLayout) {
  writeJson(LAYOUT_KEY, layout);
}

export type Pane = 'players' | 'board' | 'actions';
// The panes left to right as each choice's label names them.
const COLUMN_PANES: Record<ColumnOrder, Pane[]> = {
  pba: ['players', 'board', 'actions'],
  bpa: ['board', 'players', 'actions'],
  apb: ['actions', 'board', 'players'],
  pab: ['players', 'actions', 'board'],
};
const PANEL_PANES: Record<PanelOrder, Pane[]> = { pa: ['players', 'actions'], ap: ['actions', 'players'] };

export function columnPanes(layout: PlayLayout): Pane[] {
  return COLUMN_PANES[known(COLUMN_ORDERS, layout.columnOrder, 'pba')];
}

export function panelPanes(layout: PlayLayout): Pane[] {
  return PANEL_PANES[known(PANEL_ORDERS, layout.panelOrder, 'pa')];
}

// The grid column template of the three-column arrangement.
export function playLayoutColumns(layout: PlayLayout): string {
  const side = SIDE_TRACKS[known(SIDE_WIDTHS, layout.sideWidth, 'normal')];
  return columnPanes(layout)
    .map((pane) => (pane === 'board' ? 'minmax(0,1fr)' : side))
    .join(' ');
}

export interface BattleShowPrefs {
  botBot: boolean;
  botHuman: boolean;
  humanHuman: boolean;
}
export type BattleKind = keyof BattleShowPrefs;

export const DEFAULT_BATTLE_PREFS: BattleShowPrefs = { botBot: false, botHuman: true, humanHuman: true };

export function loadBattleShowPrefs(): BattleShowPrefs {
  const stored = readJson(BATTLE_KEY);
  const record = stored && typeof stored === 'object' ? (stored as Record<string, unknown>) : {};
  // A flag that is not a plain true or false (an edited or damaged store) keeps its default.
  const flag = (kind: BattleKind) => (typeof record[kind] === 'boolean' ? (record[kind] as boolean) : DEFAULT_BATTLE_PREFS[kind]);
  return { botBot: flag('botBot'), botHuman: flag('botHuman'), humanHuman: flag('humanHuman') };
}

export function saveBattleShowPrefs(prefs: BattleShowPrefs) {
  writeJson(BATTLE_KEY, prefs);
}

export function battleKind(battle: BattleRecord | null | undefined, players: PlayerState[] | null | undefined): BattleKind {
  if (!battle || !players) return 'botBot';
  const isBot = (id: number | undefined) => (id === undefined ? false : players.find((p) => p.id === id)?.isBot ?? false);
  const attacker = isBot(battle.attackerId);
  const defender = isBot(battle.defenderId);
  if (attacker && defender) return 'botBot';
  if (!attacker && !defender) return 'humanHuman';
  return 'botHuman';
}

// The pane in the lower right corner, where the game log window opens, and
// how it makes room for the window: a tall column lets its content scroll
// past the window's height, a wide pane under the board ends left of it.
export function logWindowRoom(layout: PlayLayout, wide: boolean): { pane: Pane; side: 'bottom' | 'right' } {
  if (!wide) return { pane: 'actions', side: 'bottom' };
  if (layout.arrangement === 'boardTop') return { pane: panelPanes(layout)[1], side: 'right' };
  return { pane: columnPanes(layout)[2], side: 'bottom' };
}
