import { useState } from 'react';
import type { PendingTrade, PlayerState, ResourceCounts } from '../../engine/gameState';
import { RESOURCE_EMOJI, countOf, gridColumns, holdsAtLeast, resourcesOrBase } from '../resources';
import { ModalOverlay, Swatch, TradeFrame } from './ModalOverlay';

const pill = 'rounded-md px-2 py-1.5 text-sm disabled:cursor-not-allowed disabled:opacity-40';

export interface BankTradeDialogProps {
  resources: ResourceCounts;
  ratios: Record<string, number>;
  onTrade: (give: string, get: string) => void;
  onClose: () => void;
  resourceList?: string[];
}

export function BankTradeDialog({ resources, ratios, onTrade, onClose, resourceList }: BankTradeDialogProps) {
  const list = resourcesOrBase(resourceList);
  const [give, setGive] = useState<string | null>(null);
  const [get, setGet] = useState<string | null>(null);
  const rate = (r: string) => ratios[r] ?? 4;
  const canGive = (r: string) => countOf(resources, r) >= rate(r);
  const ready = give !== null && get !== null && give !== get && canGive(give);
  return (
    <TradeFrame onClose={onClose}>
      <h2 className="text-lg font-bold">Bank Trade</h2>
      <p className="mb-3 text-xs text-slate-400">Ports you own improve your ratios (2:1 or 3:1); otherwise 4:1.</p>
      <div className="text-sm font-semibold">Give</div>
      <div className={`my-1 grid gap-1 ${gridColumns(list)}`}>
        {list.map((r) => (
          <button
            key={r}
            type="button"
            aria-label={`give ${r}`}
            disabled={!canGive(r)}
            onClick={() => setGive(r)}
            className={`${pill} ${give === r ? 'bg-slate-100 text-slate-900' : 'bg-slate-700'}`}
          >
            {RESOURCE_EMOJI[r] ?? r}×{rate(r)}
          </button>
        ))}
      </div>
      <div className="mt-2 text-sm font-semibold">Receive 1</div>
      <div className={`my-1 grid gap-1 ${gridColumns(list)}`}>
        {list.map((r) => (
          <button
            key={r}
            type="button"
            aria-label={`receive ${r}`}
            disabled={r === give}
            onClick={() => setGet(r)}
            className={`${pill} ${get === r ? 'bg-emerald-600 text-white' : 'bg-slate-700'}`}
          >
            {RESOURCE_EMOJI[r] ?? r}
          </button>
        ))}
      </div>
      <div className="mt-3 flex justify-end gap-2">
        <button type="button" className={`${pill} bg-slate-700`} onClick={onClose}>
          Cancel
        </button>
        <button type="button" className={`${pill} bg-blue-600 font-bold`} disabled={!ready} onClick={() => ready && onTrade(give!, get!)}>
          Trade
        </button>
      </div>
    </TradeFrame>
  );
}

function Stepper({ label, name, value, onMinus, onPlus }: { label: string; name: string; value: number; onMinus: () => void; onPlus: () => void }) {
  return (
    <div className="flex flex-col items-center gap-0.5 rounded bg-slate-800 p-1 text-sm">
      <span>{label}</span>
      <div className="flex items-center gap-1">
        <button type="button" aria-label={`less ${name}`} className="rounded bg-slate-700 px-1.5" onClick={onMinus}>
          −
        </button>
        <span className="w-4 text-center">{value}</span>
        <button type="button" aria-label={`more ${name}`} className="rounded bg-slate-700 px-1.5" onClick={onPlus}>
          +
        </button>
      </div>
    </div>
  );
}

// A bundle with `resource` moved by `by`, held to 0..most; zeros drop out.
export function stepBundle(bundle: ResourceCounts, resource: string, by: number, most: number): ResourceCounts {
  const next = Math.min(most, Math.max(0, countOf(bundle, resource) + by));
  const { [resource]: _dropped, ...rest } = bundle;
  return next > 0 ? { ...rest, [resource]: next } : rest;
}

const bundleSize = (bundle: ResourceCounts) => Object.values(bundle).reduce<number>((sum, n) => sum + (n ?? 0), 0);

export interface ProposeTradeDialogProps {
  resources: ResourceCounts;
  onPropose: (give: ResourceCounts, get: ResourceCounts) => void;
  onClose: () => void;
  resourceList?: string[];
}

export function ProposeTradeDialog({ resources, onPropose, onClose, resourceList }: ProposeTradeDialogProps) {
  const list = resourcesOrBase(resourceList);
  const [give, setGive] = useState<ResourceCounts>({});
  const [want, setWant] = useState<ResourceCounts>({});
  const ready = bundleSize(give) > 0 && bundleSize(want) > 0;
  return (
    <TradeFrame onClose={onClose}>
      <h2 className="text-lg font-bold">Trade with Players</h2>
      <p className="mb-3 text-xs text-slate-400">Offer resources to other players. Each will accept or decline.</p>
      <div className="text-sm font-semibold">You give</div>
      <div className={`my-1 grid gap-1 ${gridColumns(list)}`} data-testid="give-side">
        {list.map((r) => (
          <Stepper
            key={r}
            label={RESOURCE_EMOJI[r] ?? r}
            name={r}
            value={countOf(give, r)}
            onMinus={() => setGive((b) => stepBundle(b, r, -1, countOf(resources, r)))}
            onPlus={() => setGive((b) => stepBundle(b, r, 1, countOf(resources, r)))}
          />
        ))}
      </div>
      <div className="mt-2 text-sm font-semibold">You want</div>
      <div className={`my-1 grid gap-1 ${gridColumns(list)}`} data-testid="want-side">
        {list.map((r) => (
          <Stepper
            key={r}
            label={RESOURCE_EMOJI[r] ?? r}
            name={r}
            value={countOf(want, r)}
            onMinus={() => setWant((b) => stepBundle(b, r, -1, 4))}
            onPlus={() => setWant((b) => stepBundle(b, r, 1, 4))}
          />
        ))}
      </div>
      <div className="mt-3 flex justify-end gap-2">
        <button type="button" className={`${pill} bg-slate-700`} onClick={onClose}>
          Cancel
        </button>
        <button type="button" className={`${pill} bg-emerald-600 font-bold`} disabled={!ready} onClick={() => ready && onPropose(give, want)}>
          Propose
        </button>
      </div>
    </TradeFrame>
  );
}

function Bundle({ counts }: { counts: ResourceCounts }) {
  return (
    <span className="inline-flex gap-2">
      {Object.entries(counts)
        .filter(([, n]) => (n ?? 0) > 0)
        .map(([r, n]) => (
          <span key={r}>
            {RESOURCE_EMOJI[r] ?? r}
            {n}
          </span>
        ))}
    </span>
  );
}

export interface TradeResponseDialogProps {
  trade: PendingTrade;
  responder: PlayerState;
  onRespond: (accept: boolean) => void;
}

export function TradeResponseDialog({ trade, responder, onRespond }: TradeResponseDialogProps) {
  const canAccept = holdsAtLeast(responder.resources, trade.get);
  return (
    <ModalOverlay dimClass="bg-black/70">
      <h2 className="mb-2 flex items-center gap-2 text-lg font-bold">
        <Swatch color={responder.color} />
        {responder.name}, a trade was offered
      </h2>
      <div className="rounded-md bg-slate-800 p-2 text-sm">
        <div>
          You receive: <Bundle counts={trade.give} />
        </div>
        <div>
          You give: <Bundle counts={trade.get} />
        </div>
      </div>
      {!canAccept && <p className="mt-2 text-sm text-red-400">You don&apos;t have enough resources to accept.</p>}
      <div className="mt-3 flex justify-end gap-2">
        <button type="button" className={`${pill} bg-slate-700`} onClick={() => onRespond(false)}>
          Decline
        </button>
        <button type="button" className={`${pill} bg-emerald-600 font-bold`} disabled={!canAccept} onClick={() => canAccept && onRespond(true)}>
          Accept
        </button>
      </div>
    </ModalOverlay>
  );
}
