// The game document exactly as the engine writes it as JSON. A state is
// plain data owned by the app controller; screens read it and never change
// it. "or null" members are always written; "?" members are absent until
// they mean something (the engine omits them).

export type PlayerId = number;
export type HexId = string; // "q,r"
export type VertexId = string; // rounded corner position "x,y"
export type EdgeId = string; // "v|w", the two vertex ids sorted as text

export type GamePhase =
  | 'setup_town'
  | 'setup_road'
  | 'roll'
  | 'build'
  | 'discard'
  | 'choose_bandit_pirate'
  | 'bandit'
  | 'pirate'
  | 'bandit_steal'
  | 'choose_gold'
  | 'pick_resource'
  | 'gameover';

export type Resource = 'wood' | 'brick' | 'sheep' | 'grain' | 'ore' | 'oil';
export type Terrain = 'wood' | 'brick' | 'sheep' | 'grain' | 'ore' | 'desert' | 'sea' | 'gold' | 'fish';

// Resource name to a whole number; a missing key counts as 0.
export type ResourceCounts = Partial<Record<string, number>>;

export interface Harbor {
  ratio: number; // 2 or 3
  resource: string | null; // null: the generic 3:1 harbour
}

export interface Hex {
  id: HexId;
  q: number;
  r: number;
  x: number;
  y: number;
  resource: Terrain | null; // null only in the board editor's empty template
  number: number | null;
  overlay?: 'oil' | 'fish';
}

export interface GuardPiece {
  owner: PlayerId;
  level: number; // 1..3
  active: boolean;
}

export interface Vertex {
  id: VertexId;
  x: number;
  y: number;
  hexes: HexId[];
  owner: PlayerId | null;
  type: 'town' | 'city' | 'rubble' | null;
  port?: Harbor;
  guard?: GuardPiece;
}

export interface Edge {
  id: EdgeId;
  v1: VertexId;
  v2: VertexId;
  owner: PlayerId | null;
  isMaritime?: boolean;
  isRail?: boolean;
}

export interface Pieces {
  roads: number;
  towns: number;
  cities: number;
  maritime: number;
  guards: number;
}

export interface ActionCard {
  type: string;
  canPlay: boolean;
  isNew: boolean;
}

export interface ProgressCard {
  type: string;
  [field: string]: unknown;
}

export interface PlayerState {
  id: PlayerId;
  name: string;
  color: string;
  isBot: boolean;
  retired: boolean;
  brennixUserId: string | number | null;
  lanSeatId: string | null;
  botAggression: number | null;
  resources: ResourceCounts;
  devCards: ActionCard[];
  guardsUsed: number;
  pieces: Pieces;
  devPlayedThisTurn: boolean;
  commodities?: { paper?: number; cloth?: number; coin?: number };
  improvements?: { trade?: number; politics?: number; science?: number };
  progressCards?: ProgressCard[];
  progressVP?: number;
  guardsOnBoard?: number;
  fish?: number;
  fishVP?: number;
  forces?: number;
  armiesBuilt?: number;
  fleetsBuilt?: number;
  resigned?: boolean;
  // Kept by the engine beside quietTurns: the most towns and cities held
  // since the count began, and the fewest since that most.
  quietMost?: number;
  quietFewest?: number;
}

export type UnitKind = 'army' | 'fleet' | 'balloon';

export interface Unit {
  id: string;
  owner: PlayerId;
  kind: UnitKind;
  vertexId: VertexId | null;
  edgeId: EdgeId | null;
  movedThisTurn: boolean;
}

export interface PendingTrade {
  proposer: PlayerId;
  give: ResourceCounts;
  get: ResourceCounts;
  responders: PlayerId[];
  currentResponder: number; // index into responders
}

export interface PendingGoldChoice {
  queue: PlayerId[];
}

export interface PendingPick {
  kind: string; // "levy", "bounty", "warehouse", "invention", "caravan"
  remaining: number;
}

export interface BoardBounds {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

export interface ExpansionFlags {
  voyagers: boolean;
  citiesGuards: boolean;
  lakesMarkets: boolean;
  empires: boolean;
  empiresMaritime: boolean;
  empiresRubbleClear: boolean;
  empiresShoreChoice: boolean;
  waterSteam: boolean;
}

export interface FogOptions {
  enabled: boolean;
  fogTiles: boolean;
  fogEnemy: boolean;
  fogPorts: boolean;
}

// The last combat, for the battle window; its full shape belongs to the
// Empires rules, the screens read only these members.
export interface BattleRecord {
  id: string;
  attackerId?: PlayerId;
  defenderId?: PlayerId;
  targetVertex?: VertexId;
  [field: string]: unknown;
}

export type EndReason = 'points' | 'conquest' | 'no_players' | 'stalemate';

export interface GameState {
  hexes: Hex[];
  vertices: Vertex[];
  edges: Edge[];
  vertexAdj: Record<VertexId, VertexId[]>;
  hexVertexIds: Record<HexId, VertexId[]>;
  desertId: HexId | null;
  radius: number;
  players: PlayerState[];
  turnOrder: PlayerId[];
  currentPlayer: PlayerId;
  phase: GamePhase;
  setupOrder: PlayerId[];
  setupIndex: number;
  setupLastTown: VertexId | null;
  dice: [number, number];
  rolled: boolean;
  banditHex: HexId | null;
  message: string;
  log: string[];
  longestRoadOwner: PlayerId | null;
  largestForceOwner: PlayerId | null;
  winner: PlayerId | null;
  devDeck: string[];
  freeRoutes: number;
  freeRoads: number;
  tradeAttempted: boolean;
  pendingTrade: PendingTrade | null;
  vpTarget: number;
  sevenMode: 'normal' | 'tax_only' | 'off';
  startingTowns: number;
  autoDeclineTrades: boolean;
  discardQueue: PlayerId[];
  discardAmounts: Record<string, number> | null;
  pendingBanditTargets: PlayerId[] | null;
  boardBounds: BoardBounds;
  expansions: ExpansionFlags;
  expansion: string;
  pendingGoldChoice: PendingGoldChoice | null;
  barbarianPosition: number;
  metroTrade: PlayerId | null;
  metroPolitics: PlayerId | null;
  metroScience: PlayerId | null;
  progressDeckTrade: unknown[];
  progressDeckPolitics: unknown[];
  progressDeckScience: unknown[];
  eventDie: string | null;
  fishHexes: HexId[];
  unlimitedBank: boolean;
  deathmatch: boolean;
  fogOfWar: FogOptions;
  freeRoadsAreRail: boolean;
  bank: ResourceCounts;
  pirateHex: HexId | null;
  harbormasterOwner: PlayerId | null;
  pendingPick: PendingPick | null;
  afterBanditPhase: GamePhase;
  units: Unit[];
  hostileUsed: boolean;
  hostileActionsUsed: number;
  hostileActionsBudget: number;
  botArmyAggression: number;
  botDifficulty: number | null;
  lastBattle: BattleRecord | null;
  rubble: VertexId[];
  banditPressure: Record<string, number>;
  lastBanditHexes: HexId[];
  lastPirateHexes: HexId[];
  resourceCardLimit: number | null;
  devCardLimit: number | null;
  endReason: EndReason | null;
  // Kept by the engine while only a conquest nobody makes holds the game open.
  quietTurns?: number;
  // Written by the application, carried along unread by the engine.
  brennixMatchId?: string;
  brennixUserId?: string | number;
  brennixSaveName?: string;
}

// One line of a player's points, as the result screen lists them.
export interface VpLine {
  id: string;
  label: string;
  detail: string;
  vp: number;
}

export interface VpBreakdown {
  total: number;
  lines: VpLine[];
  towns: number;
  cities: number;
}
