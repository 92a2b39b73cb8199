import { Fragment, memo, useMemo } from 'react';
import type { GameState, PlayerId, ResourceCounts } from '../../engine/gameState';
import { hasSeaModule } from '../../engine/catalogue';
import { activeResources, playerPoints, rulesCatalogue } from '../../engine/play';
import { RESOURCE_EMOJI, countOf } from '../resources';
import { samePropsBelowHeader } from '../sameIfEqual';

// The players column: the bank and one card per player, humans first.

export function CostChip({ cost, module = false }: { cost: ResourceCounts; module?: boolean }) {
  const known: Record<string, string | undefined> = module ? RESOURCE_EMOJI : { ...RESOURCE_EMOJI, oil: undefined };
  const parts = Object.entries(cost).map(([resource, n]) => `${known[resource] ?? resource}${n}`);
  // An entry never breaks between its emoji and its count, and the chip
  // moves below its button's label as a whole before it breaks at all.
  return (
    <span className={`inline-block ${module ? 'text-[9px] text-slate-400' : 'text-[10px] text-slate-400'}`} data-testid="cost-chip">
      {parts.map((part, i) => (
        <Fragment key={i}>
          {i > 0 && !module && ' '}
          <span className="whitespace-nowrap" data-cost-entry>
            {part}
          </span>
        </Fragment>
      ))}
    </span>
  );
}

// Humans in turn order first, then the bots in turn order.
export function playerOrder(state: GameState): PlayerId[] {
  const order = state.turnOrder?.length ? state.turnOrder : state.players.map((p) => p.id);
  const isBot = (id: PlayerId) => state.players[id]?.isBot ?? false;
  return [...order.filter((id) => !isBot(id)), ...order.filter(isBot)];
}

// Whose hands this screen shows: with no viewer every human's, else the viewer's.
export function showsHand(state: GameState, pid: PlayerId, viewerPlayerId: PlayerId | null): boolean {
  const player = state.players[pid];
  if (!player) return false;
  return viewerPlayerId === null ? !player.isBot : pid === viewerPlayerId;
}

function Chip({ children, title, className = '' }: { children: React.ReactNode; title?: string; className?: string }) {
  return (
    <span title={title} className={`rounded bg-slate-800 px-1.5 py-0.5 text-xs ${className}`}>
      {children}
    </span>
  );
}

export interface PlayerCardProps {
  state: GameState;
  pid: PlayerId;
  forceShowHand?: boolean;
  // Points as the list computed them for every player at once.
  points?: { visible: number; full: number };
}

export function PlayerCard({ state, pid, forceShowHand = false, points }: PlayerCardProps) {
  const player = state.players[pid];
  const own = useMemo(() => (points || !player ? null : playerPoints(state)), [points, player, state]);
  if (!player) return null;
  const score = points ?? { visible: own!.visible[pid], full: own!.full[pid] };
  // Hidden victory cards count only where the hand is seen, and at the end.
  const vp = forceShowHand || state.phase === 'gameover' ? score.full : score.visible;
  const current = state.currentPlayer === pid;
  const resources = activeResources(state);
  const cg = state.expansions.citiesGuards;
  const sea = hasSeaModule(state.expansions);
  const empires = state.expansions.empires;
  const fishTrades = state.expansions.lakesMarkets || state.expansions.waterSteam;
  const units = state.units.filter((u) => u.owner === pid);
  const armies = units.filter((u) => u.kind === 'army').length;
  const fleets = units.filter((u) => u.kind === 'fleet').length;
  const cat = rulesCatalogue();
  return (
    <div
      data-testid={`player-card-${pid}`}
      className={`rounded-lg border p-2 ${current ? 'border-emerald-400 bg-slate-800 shadow-[0_0_12px_rgba(52,211,153,0.35)]' : 'border-slate-700 bg-slate-900/70 opacity-80'}`}
    >
      {/* A name never shortens: in a narrow column the points move below it. */}
      <div className="flex flex-wrap items-center gap-x-2">
        <span className="inline-block h-3.5 w-3.5 shrink-0 rounded-full" style={{ background: player.color }} />
        <span className={`min-w-0 font-bold break-words ${player.retired ? 'text-slate-500 line-through' : ''}`} data-player-name>
          {player.name}
        </span>
        {player.isBot && <span className="text-xs text-slate-500">🤖</span>}
        {player.retired && <span className="rounded bg-red-900 px-1 text-[10px] text-red-200">retired</span>}
        <span className="ml-auto flex items-baseline gap-1">
          <span className="text-[10px] text-slate-400">VP</span>
          <span className="text-2xl font-bold" data-testid={`vp-${pid}`}>
            {vp}
          </span>
        </span>
      </div>
      {forceShowHand && (
        <div className="mt-1 flex flex-wrap gap-1" data-testid={`hand-${pid}`}>
          {resources.map((r) => (
            <Chip key={r} title={r}>
              {RESOURCE_EMOJI[r] ?? r}
              {countOf(player.resources, r)}
            </Chip>
          ))}
          <Chip className="bg-amber-900/60 text-amber-200">🃏{player.devCards.length}</Chip>
        </div>
      )}
      {cg && player.commodities && (
        <div className="mt-1 flex gap-1">
          {cat.commodityList.map((c) => (
            <Chip key={c}>
              {cat.commodityIcons[c]}
              {player.commodities?.[c as 'paper'] ?? 0}
            </Chip>
          ))}
        </div>
      )}
      {cg && player.improvements && (
        <div className="mt-1 flex gap-2 text-[10px]">
          {cat.improvementTracks.map((t) => (
            <span key={t.id} style={{ color: t.color }}>
              {t.icon}
              {player.improvements?.[t.id as 'trade'] ?? 0}
            </span>
          ))}
        </div>
      )}
      {fishTrades && <Chip className="mt-1 inline-block bg-cyan-900/60 text-cyan-200">🐟{player.fish ?? 0}</Chip>}
      {sea && <div className="mt-1 text-xs text-slate-300">🚢 {player.pieces.maritime ?? 0} maritime</div>}
      {empires && (
        <div className="mt-1 text-xs text-slate-300">
          🪖 forces {player.forces ?? 0}
          {units.length > 0 && ` · ${armies}A${state.expansions.empiresMaritime ? `/${fleets}F` : ''}`}
        </div>
      )}
      <div className="mt-1 flex flex-wrap gap-1 text-[11px] text-slate-300">
        <Chip>🛣️ {player.pieces.roads}</Chip>
        <Chip>🛖 {player.pieces.towns}</Chip>
        <Chip>🏙️ {player.pieces.cities}</Chip>
        {(state.expansions.voyagers || state.expansions.empiresMaritime) && <Chip>🚢 {player.pieces.maritime ?? 0}</Chip>}
        {cg && <Chip>⚔️ {player.pieces.guards ?? 0}</Chip>}
      </div>
      <div className="mt-1 flex flex-wrap gap-1 text-[11px]">
        {player.guardsUsed > 0 && <Chip className="bg-purple-900/60 text-purple-200">⚔️ {player.guardsUsed}</Chip>}
        {state.longestRoadOwner === pid && <Chip className="bg-sky-900/60 text-sky-200">🛣️ Longest Route</Chip>}
        {state.largestForceOwner === pid && <Chip className="bg-emerald-900/60 text-emerald-200">🎖️ Force</Chip>}
        {state.harbormasterOwner === pid && <Chip className="bg-cyan-900/60 text-cyan-200">⚓ Harbor Crown</Chip>}
      </div>
      {current && player.isBot && <ThinkingLine />}
    </div>
  );
}

// The last line of a bot's card while it is the bot's turn.
function ThinkingLine({ shown = true }: { shown?: boolean }) {
  return (
    <div className={`mt-1 text-xs italic text-slate-500 ${shown ? '' : 'invisible'}`} aria-hidden={!shown || undefined}>
      thinking…
    </div>
  );
}

// While no bot is thinking, a list that must show whole keeps the room of
// the line that comes with the next bot's turn, so the cards take the same
// room on every turn: fitted at a person's turn without it, the play view
// had to be fitted smaller, and all of it repainted at the new scale, when
// the first bot's turn came (about 100 ms on the largest board). The
// margin gives back the gap of the list's grid, which the line in a card
// does not take.
function ThinkingRoom() {
  return (
    <div className="-mt-2" data-testid="thinking-room">
      <ThinkingLine shown={false} />
    </div>
  );
}

const botToCome = (state: GameState) => state.players.some((p) => p.isBot) && !state.players[state.currentPlayer]?.isBot;

// Memoised: a new state that changes only what the header shows keeps the
// list, and its points, as drawn.
// `fitWhole` asks the play view's fit to give the list room to show every
// card whole instead of scrolling.
export const PlayerList = memo(function PlayerList({
  state,
  viewerPlayerId = null,
  fitWhole = false,
}: {
  state: GameState;
  viewerPlayerId?: PlayerId | null;
  fitWhole?: boolean;
}) {
  const points = useMemo(() => playerPoints(state), [state]);
  const resources = activeResources(state);
  return (
    // One column in a side pane; in a wide, low pane the bank and the cards
    // sit side by side, so that the whole list shows without scrolling.
    <div
      className="grid h-full min-h-0 content-start gap-2 overflow-y-auto"
      style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(min(11rem, 100%), 1fr))' }}
      data-testid="player-list"
      data-fit-whole={fitWhole || undefined}
    >
      {state.bank && (
        <div className="rounded-lg border border-slate-700 bg-slate-900/80 p-2">
          <div className="text-[10px] uppercase tracking-wider text-slate-400">Bank</div>
          <div className="mt-1 flex flex-wrap gap-1" data-testid="bank">
            {resources.map((r) => (
              <Chip key={r} title={r}>
                {RESOURCE_EMOJI[r] ?? r}
                {state.unlimitedBank ? '∞' : countOf(state.bank, r)}
              </Chip>
            ))}
          </div>
        </div>
      )}
      {playerOrder(state).map((pid) => (
        <PlayerCard
          key={pid}
          state={state}
          pid={pid}
          forceShowHand={showsHand(state, pid, viewerPlayerId)}
          points={{ visible: points.visible[pid] ?? 0, full: points.full[pid] ?? 0 }}
        />
      ))}
      {fitWhole && botToCome(state) && <ThinkingRoom />}
    </div>
  );
}, samePropsBelowHeader);
