import { memo, useMemo, type ReactNode } from 'react';
import { askAll, type Query } from '../../engine/askEngine';
import type { GameState, PlayerState, Unit } from '../../engine/gameState';
import { rulesCatalogue } from '../../engine/play';
import type { Asker } from '../targets';
import type { UiMode } from '../uiMode';
import { CostChip } from './PlayerList';
import { samePropsBelowHeader } from '../sameIfEqual';

// The controls of the expansions switched on: Water & Steam, Empires,
// Cities & Guards and the fish trades. Build and target buttons set the
// board's mode; every other button reports an intent.

export interface ExpansionPanelProps {
  state: GameState;
  mode: UiMode;
  setMode: (mode: UiMode) => void;
  selectedUnit: string | null;
  setSelectedUnit: (unitId: string | null) => void;
  onBuyImprovement: (trackId: string) => void;
  onTradeFish: (benefitType: string) => void;
  onTradeFishResource: () => void;
  onPlayProgress: (cardIndex: number) => void;
  onBuyRailroad: () => void;
  // The engine's answers; tests hand in their own.
  ask?: Asker;
}

// What the engine answers the panel about its state, asked in one call.
export interface ExpansionAnswers {
  canBuyBalloon: boolean;
  canBuyRailroad: boolean;
  canBuildArmy: boolean;
  canBuildFleet: boolean;
  canTakeHostileAction: boolean;
  fishTradesEnabled: boolean;
  raidersAttackStep: number;
  improvementTopLevel: number;
  // by track id: whether the current player may raise it, and the price of
  // its next level (null at the top)
  tracks: Record<string, { enabled: boolean; cost: number | null }>;
  // by fish benefit type: whether the current player holds its price
  fishPaid: Record<string, boolean>;
}

const FLAG_QUERIES = ['canBuyBalloon', 'canBuyRailroad', 'canBuildArmy', 'canBuildFleet', 'canTakeHostileAction', 'fishTradesEnabled'] as const;
const NUMBER_QUERIES = ['raidersAttackStep', 'improvementTopLevel'] as const;

// A control counts as enabled only for a real true; a number the engine did
// not give is an error, not a default.
function numberAnswer(query: Query, answer: unknown): number {
  if (typeof answer === 'number') return answer;
  throw new Error(`The engine gave no answer to ${JSON.stringify(query)}: ${JSON.stringify(answer)}.`);
}

// One bulk question for every predicate and figure of the panel.
export function expansionPanelAnswers(state: GameState, ask: Asker = (queries) => askAll(state, queries)): ExpansionAnswers {
  const cat = rulesCatalogue();
  const tracks = cat.improvementTracks.map((track) => track.id);
  const benefits = cat.fishBenefits.map((benefit) => benefit.type);
  const queries: Query[] = [
    ...FLAG_QUERIES.map((name): Query => [name]),
    ...NUMBER_QUERIES.map((name): Query => [name]),
    ...tracks.flatMap((id): Query[] => [
      ['canImproveTrack', id],
      ['improvementCost', state.currentPlayer, id],
    ]),
    ...benefits.map((type): Query => ['canPayFish', type]),
  ];
  const answers = ask(queries);
  let at = 0;
  const next = () => [queries[at], answers[at++]] as const;
  const flags = Object.fromEntries(FLAG_QUERIES.map((name) => [name, next()[1] === true]));
  const numbers = Object.fromEntries(NUMBER_QUERIES.map((name) => [name, numberAnswer(...next())]));
  const trackAnswers = Object.fromEntries(
    tracks.map((id) => {
      const enabled = next()[1] === true;
      const [query, cost] = next();
      return [id, { enabled, cost: cost === null ? null : numberAnswer(query, cost) }];
    }),
  );
  const fishPaid = Object.fromEntries(benefits.map((type) => [type, next()[1] === true]));
  return { ...flags, ...numbers, tracks: trackAnswers, fishPaid } as ExpansionAnswers;
}

// " · hostile 1/2": what remains of the turn's hostile actions, of the budget.
export function hostileNote(state: GameState): string {
  const used = state.hostileActionsUsed as number | undefined;
  const budget = state.hostileActionsBudget ?? 0;
  if (budget <= 0 && !state.hostileUsed) return '';
  if (state.hostileUsed && used === undefined) return ' · hostile used';
  return ` · hostile ${Math.max(0, budget - (used ?? 0))}/${budget}`;
}

const PICK_UNIT_FIRST = 'Click one of your units on the board first.';

// The help line under the Empires buttons, for the mode and the selection.
export function empiresHelp(mode: UiMode, selected: Unit | null): string | null {
  switch (mode) {
    case 'unit_attack':
      return selected ? 'Click an enemy unit across a gap, or an enemy town/city.' : PICK_UNIT_FIRST;
    case 'break_route':
      return selected ? 'Click a touching enemy road/maritime — then choose Conquer or Destroy.' : PICK_UNIT_FIRST;
    case 'unit_move':
      if (!selected) return PICK_UNIT_FIRST;
      return selected.movedThisTurn
        ? 'This unit already moved this turn. Pick another, or end turn.'
        : 'Click a glowing node or midway on this continuous route (not a separate segment).';
    case 'clear_rubble':
      return selected ? 'Selected unit — click a valid target.' : PICK_UNIT_FIRST;
    case 'army':
      return 'Click a friendly town/city, or the glowing midway on your road.';
    case 'fleet':
      return 'Click a coastal town, or the glowing midway on your maritime route.';
    default:
      return null;
  }
}

// A balloon's move, where no Empires control offers one.
export function balloonMoveHelp(selected: Unit | null): string {
  if (!selected || selected.kind !== 'balloon') return 'Click one of your balloons on the board first.';
  return selected.movedThisTurn ? 'This balloon already moved this turn.' : 'Click a glowing spot to fly the balloon there.';
}

type Tone = 'emerald' | 'red' | 'amber';
const FILLED: Record<Tone, string> = { emerald: 'bg-emerald-600 text-white', red: 'bg-red-700 text-white', amber: 'bg-amber-600 text-white' };

function PanelButton({
  children,
  onClick,
  enabled = true,
  active = false,
  tone = 'emerald',
  wide = false,
}: {
  children: ReactNode;
  onClick: () => void;
  enabled?: boolean;
  active?: boolean;
  tone?: Tone;
  wide?: boolean;
}) {
  return (
    <button
      type="button"
      disabled={!enabled}
      aria-pressed={active || undefined}
      onClick={enabled ? onClick : undefined}
      className={`flex flex-col items-center justify-center rounded-md px-1 py-1.5 text-xs font-semibold @min-[12rem]:text-sm ${wide ? 'col-span-2 w-full' : ''} ${
        active ? FILLED[tone] : 'bg-slate-700 text-slate-100'
      } ${enabled ? 'hover:brightness-110' : 'cursor-not-allowed opacity-30'}`}
    >
      {children}
    </button>
  );
}

function Heading({ children }: { children: ReactNode }) {
  return <div className="text-[10px] font-semibold uppercase tracking-wider text-slate-400">{children}</div>;
}

// Each section sizes its labels and grids by its own width (a container), so
// that no label runs out of its button in a narrow column.
function Section({ children, name }: { children: ReactNode; name: string }) {
  return (
    <div className="@container flex flex-col gap-1.5 rounded-lg border border-slate-700 bg-slate-900/80 p-2" data-testid={`expansion-${name}`}>
      {children}
    </div>
  );
}

const Help = ({ children, className = 'text-slate-400' }: { children: ReactNode; className?: string }) => (
  <div className={`text-xs ${className}`}>{children}</div>
);

// Memoised: a new state that changes only what the header shows keeps the
// panel as drawn (the play screen hands it callbacks that keep their identity).
export const ExpansionPanel = memo(function ExpansionPanel(props: ExpansionPanelProps) {
  const { state, mode, setMode, selectedUnit, setSelectedUnit } = props;
  const player = state.players[state.currentPlayer];
  const building = state.phase === 'build' && !!player && !player.isBot;
  const ex = state.expansions;
  // A game without modules has nothing to ask about.
  const anyModule = Object.values(ex).some((on) => on === true);
  const flags = useMemo(() => (building && anyModule ? expansionPanelAnswers(state, props.ask) : null), [building, anyModule, state, props.ask]);
  if (!building || !flags || !player) return null;
  if (!(ex.waterSteam || ex.empires || ex.citiesGuards || flags.fishTradesEnabled)) return null;

  const toggle = (next: UiMode) => setMode(mode === next ? null : next);
  // Building a new unit starts from no selection; targeting keeps it.
  const toggleBuild = (next: UiMode) => {
    setSelectedUnit(null);
    toggle(next);
  };
  const own = state.units.filter((u) => u.owner === player.id);
  const selected = state.units.find((u) => u.id === selectedUnit) ?? null;
  const view = { state, player, mode, flags, own, selected, toggle, toggleBuild, props };

  return (
    <div className="flex flex-col gap-2" data-testid="expansion-panel">
      {ex.waterSteam && <WaterSteamSection {...view} />}
      {ex.empires && <EmpiresSection {...view} />}
      {ex.citiesGuards && <CitiesGuardsSection {...view} />}
      {flags.fishTradesEnabled && <FishSection {...view} />}
    </div>
  );
}, samePropsBelowHeader);

interface SectionView {
  state: GameState;
  player: PlayerState;
  mode: UiMode;
  flags: ExpansionAnswers;
  own: Unit[];
  selected: Unit | null;
  toggle: (mode: UiMode) => void;
  toggleBuild: (mode: UiMode) => void;
  props: ExpansionPanelProps;
}

function WaterSteamSection({ state, mode, flags, own, selected, toggle, toggleBuild, props }: SectionView) {
  const cat = rulesCatalogue();
  const rail = state.freeRoadsAreRail && state.freeRoads > 0;
  // Without Empires no other control moves a balloon, so this section offers its own.
  const balloons = state.expansions.empires ? [] : own.filter((u) => u.kind === 'balloon');
  return (
    <Section name="waterSteam">
      <Heading>Water &amp; Steam</Heading>
      <div className="grid grid-cols-2 gap-1">
        <PanelButton enabled={flags.canBuyBalloon} active={mode === 'balloon'} onClick={() => toggleBuild('balloon')}>
          <span>🎈 Balloon</span>
          <CostChip cost={cat.balloonCost} module />
        </PanelButton>
        <PanelButton enabled={flags.canBuyRailroad} onClick={props.onBuyRailroad}>
          <span>🛤️ Railroad</span>
          <CostChip cost={cat.railroadCost} module />
        </PanelButton>
        {balloons.length > 0 && (
          <PanelButton wide enabled={balloons.some((u) => !u.movedThisTurn)} active={mode === 'unit_move'} onClick={() => toggle('unit_move')}>
            🎈 Move balloon
          </PanelButton>
        )}
      </div>
      {mode === 'balloon' && (
        <Help>Click your town/city or a glowing node on your road/maritime net. Occupied spots (amber) need the unit moved first — balloons never share.</Help>
      )}
      {balloons.length > 0 && mode === 'unit_move' && <Help>{balloonMoveHelp(selected)}</Help>}
      {(mode === 'army' || mode === 'fleet') && <Help>Amber = occupied. Only army+fleet may share a sea city. Move the unit or pick another spot.</Help>}
      {rail && (
        <Help className="text-amber-400">
          Place {state.freeRoads} rail segment{state.freeRoads > 1 ? 's' : ''} (road mode).
        </Help>
      )}
    </Section>
  );
}

function EmpiresSection({ state, player, mode, flags, own, selected, toggle, toggleBuild }: SectionView) {
  const cat = rulesCatalogue();
  const canMove = own.some((u) => !u.movedThisTurn);
  const hostile = flags.canTakeHostileAction && own.some((u) => u.kind !== 'balloon');
  const help = empiresHelp(mode, selected);
  const battle = state.lastBattle as (GameState['lastBattle'] & { outcome?: string; attack?: { sword?: number }; defense?: { sword?: number } }) | null;
  return (
    <Section name="empires">
      <Heading>
        Empires · forces left {player.forces ?? 0}
        {hostileNote(state)}
      </Heading>
      <div className="grid grid-cols-2 gap-1">
        <PanelButton enabled={flags.canBuildArmy} active={mode === 'army'} onClick={() => toggleBuild('army')}>
          <span>🪖 Army</span>
          <CostChip cost={cat.armyCost} module />
        </PanelButton>
        {state.expansions.empiresMaritime && (
          <PanelButton enabled={flags.canBuildFleet} active={mode === 'fleet'} onClick={() => toggleBuild('fleet')}>
            <span>⚓ Fleet</span>
            <CostChip cost={cat.fleetCost} module />
          </PanelButton>
        )}
        <PanelButton enabled={canMove} active={mode === 'unit_move'} onClick={() => toggle('unit_move')}>
          Move unit
        </PanelButton>
        <PanelButton enabled={hostile} active={mode === 'unit_attack'} tone="red" onClick={() => toggle('unit_attack')}>
          Attack
        </PanelButton>
        <PanelButton enabled={hostile} active={mode === 'break_route'} tone="red" onClick={() => toggle('break_route')}>
          Seize route
        </PanelButton>
        {state.expansions.empiresRubbleClear && (
          <PanelButton enabled={hostile} active={mode === 'clear_rubble'} tone="amber" onClick={() => toggle('clear_rubble')}>
            Clear rubble
          </PanelButton>
        )}
      </div>
      {help && <Help>{help}</Help>}
      {battle && (
        <Help className="text-amber-400">
          Last battle: {battle.outcome} (⚔{battle.attack?.sword ?? 0}/{battle.defense?.sword ?? 0})
        </Help>
      )}
    </Section>
  );
}

function CitiesGuardsSection({ state, player, mode, flags, props }: SectionView) {
  const cat = rulesCatalogue();
  const guardsLeft = player.pieces.guards ?? 0;
  const cards = player.progressCards ?? [];
  const { setMode } = props;
  const top = flags.improvementTopLevel;
  return (
    <Section name="citiesGuards">
      <Heading>City Improvements</Heading>
      <div className="grid grid-cols-3 gap-1">
        {cat.improvementTracks.map((track) => {
          const level = player.improvements?.[track.id as 'trade'] ?? 0;
          const { enabled, cost } = flags.tracks[track.id];
          return (
            <button
              key={track.id}
              type="button"
              disabled={!enabled}
              onClick={enabled ? () => props.onBuyImprovement(track.id) : undefined}
              data-testid={`track-${track.id}`}
              className={`flex flex-col items-center rounded-md border px-0.5 py-1 text-xs ${enabled ? 'hover:brightness-110' : 'cursor-not-allowed opacity-30'}`}
              style={{ borderColor: `${track.color}60`, background: `${track.color}15` }}
            >
              <span className="text-base">{track.icon}</span>
              <span className="text-[10px] text-slate-400 @min-[12rem]:text-xs">{track.name}</span>
              <span className="font-bold" style={{ color: track.color }}>
                {level}/{top}
              </span>
              {cost !== null && (
                <span className="text-slate-400">
                  {cost}
                  {cat.commodityIcons[track.commodity]}
                </span>
              )}
            </button>
          );
        })}
      </div>
      <Heading>Guards ({guardsLeft} left)</Heading>
      <div className="grid grid-cols-2 gap-1 @min-[13rem]:grid-cols-3">
        <PanelButton enabled={guardsLeft > 0} active={mode === 'guard_place'} onClick={() => setMode('guard_place')}>
          ⚔️ Place
        </PanelButton>
        <PanelButton active={mode === 'guard_upgrade'} onClick={() => setMode('guard_upgrade')}>
          ⬆️ Upgrade
        </PanelButton>
        <PanelButton active={mode === 'guard_activate'} onClick={() => setMode('guard_activate')}>
          🔴 Activate
        </PanelButton>
      </div>
      {state.barbarianPosition > 0 && <div className="text-center text-xs text-red-400">⚔️ Raiders: {state.barbarianPosition}/{flags.raidersAttackStep}</div>}
      {cards.length > 0 && (
        <>
          <Heading>Progress Cards</Heading>
          {cards.map((card, i) => {
            const info = cat.progressCardCatalogue?.[card.type];
            return (
              <button
                key={i}
                type="button"
                className="w-full rounded-md bg-slate-800 p-1.5 text-left text-xs hover:brightness-110"
                onClick={() => props.onPlayProgress(i)}
              >
                <div>
                  {info?.icon ?? '📜'} <b>{info?.name ?? card.type}</b>
                </div>
                {info?.desc && <div className="text-slate-400">{info.desc}</div>}
              </button>
            );
          })}
        </>
      )}
    </Section>
  );
}

function FishSection({ player, flags, props }: SectionView) {
  const fish = player.fish ?? 0;
  return (
    <Section name="fish">
      <Heading>🐟 Fish: {fish}</Heading>
      <div className="grid grid-cols-2 gap-1">
        {rulesCatalogue().fishBenefits.map((benefit) => (
          <PanelButton
            key={benefit.type}
            enabled={flags.fishPaid[benefit.type]}
            onClick={() => (benefit.type === 'resource' ? props.onTradeFishResource() : props.onTradeFish(benefit.type))}
          >
            <span>
              {benefit.icon} {benefit.label}
            </span>
            <span className="text-[10px] text-slate-400">{benefit.cost}🐟</span>
          </PanelButton>
        ))}
      </div>
    </Section>
  );
}
