import { askAll } from '../../engine/askEngine';
import { fishBenefitCost } from '../../engine/catalogue';
import type { GameState, PlayerId } from '../../engine/gameState';
import { ModalOverlay } from '../../board/dialogs/ModalOverlay';
import { ResourceButtons } from '../../board/dialogs/ResourceChooser';
import type { Asker } from '../../board/targets';

// Which decision the game owes a player who may act on this screen now.
export type Prompt =
  | { kind: 'tradeResponse'; responder: PlayerId }
  | { kind: 'discard'; player: PlayerId; amount: number }
  | { kind: 'steal'; targets: PlayerId[] }
  | { kind: 'gold'; player: PlayerId }
  | { kind: 'pick' };

// A responder the engine declines for unasked (the bot driver answers for
// them) gets no prompt.
export function owedPrompts(state: GameState, mayActFor: (id: PlayerId) => boolean, ask: Asker = (queries) => askAll(state, queries)): Prompt[] {
  const prompts: Prompt[] = [];
  const trade = state.pendingTrade;
  if (trade) {
    const responder = trade.responders[trade.currentResponder];
    const player = responder === undefined ? undefined : state.players[responder];
    if (player && mayActFor(responder) && ask([['declinesTradeUnasked']])[0] === false) {
      prompts.push({ kind: 'tradeResponse', responder });
    }
  }
  if (state.phase === 'discard' && state.discardQueue.length > 0) {
    const first = state.discardQueue[0];
    if (mayActFor(first)) prompts.push({ kind: 'discard', player: first, amount: state.discardAmounts?.[String(first)] ?? 0 });
  }
  if (state.phase === 'bandit_steal' && state.pendingBanditTargets && mayActFor(state.currentPlayer)) {
    prompts.push({ kind: 'steal', targets: state.pendingBanditTargets });
  }
  const gold = state.pendingGoldChoice?.queue;
  if (gold && gold.length > 0 && mayActFor(gold[0])) prompts.push({ kind: 'gold', player: gold[0] });
  if (state.phase === 'pick_resource' && state.pendingPick && mayActFor(state.currentPlayer)) prompts.push({ kind: 'pick' });
  return prompts;
}

const PICK_TEXT: Record<string, [string, string]> = {
  levy: ['📢 Levy', 'Name a resource. Take all of that type from every other player.'],
  bounty: ['🎁 Bounty', 'Pick a resource ({remaining} left).'],
  warehouse: ['📦 Warehouse', 'Pick a resource ({remaining} left).'],
  invention: ['💡 Invention', 'Pick a resource ({remaining} left).'],
  caravan: ['🐪 Caravan', 'Pick a resource — you receive 2.'],
};

export function pickPromptText(kind: string, remaining: number): { title: string; subtitle: string } {
  const [title, subtitle] = PICK_TEXT[kind] ?? ['Choose a resource', ''];
  return { title, subtitle: subtitle.replace('{remaining}', String(remaining)) };
}

export function FishTradePrompt({ resources, onChoose, onCancel }: { resources: string[]; onChoose: (resource: string) => void; onCancel: () => void }) {
  return (
    <ModalOverlay>
      <h2 className="text-lg font-bold">🐟 Fish Trade</h2>
      <p className="mb-2 text-sm text-slate-400">Choose a resource ({fishBenefitCost('resource')}🐟):</p>
      <ResourceButtons resources={resources} onChoose={onChoose} />
      <button type="button" className="mt-3 w-full rounded-md bg-slate-600 py-2" onClick={onCancel}>
        Cancel
      </button>
    </ModalOverlay>
  );
}

export function EnemyMidwayDialog({ onConquer, onDestroy, onCancel }: { onConquer: () => void; onDestroy: () => void; onCancel: () => void }) {
  return (
    <ModalOverlay>
      <h2 className="text-lg font-bold">Enemy midway</h2>
      <p className="mb-2 text-sm">No battle — pick how your unit seizes this route.</p>
      <div className="flex gap-2">
        <button type="button" className="flex-1 rounded-md bg-emerald-700 py-2" onClick={onConquer}>
          Conquer
        </button>
        <button type="button" className="flex-1 rounded-md bg-red-800 py-2" onClick={onDestroy}>
          Destroy
        </button>
        <button type="button" className="flex-1 rounded-md bg-slate-600 py-2" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </ModalOverlay>
  );
}
