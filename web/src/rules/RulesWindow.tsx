/**
 * RulesWindow: a small floating window that explains the rules, one tab per
 * rule set and one for the bots.
 *
 * Props:
 * - `onClose()`: the close button and Escape; the owner then stops showing it.
 * - `defaultTab`: the tab it opens on ("base" when absent), read once.
 *
 * The window reads no game state. It opens at (90, 80) and moves by its
 * title bar; the position and tab are not kept between openings.
 */
import { useEffect, useRef, useState } from 'react';
import { RulesText } from './RulesText';
import { RULES_TABS, rulesTabLabel } from './rulesTabs';

export interface RulesWindowProps {
  onClose: () => void;
  defaultTab?: string;
}

interface Point {
  x: number;
  y: number;
}

const START: Point = { x: 90, y: 80 };

export function RulesWindow({ onClose, defaultTab = 'base' }: RulesWindowProps) {
  const [tab, setTab] = useState(defaultTab);
  const [at, setAt] = useState(START);
  // Set from mouse-down on the title bar until the drag ends.
  const drag = useRef<{ pointer: Point; from: Point } | null>(null);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  const endDrag = () => {
    drag.current = null;
  };

  return (
    <div
      role="dialog"
      aria-label="Rules"
      data-testid="rules-window"
      className="fixed z-[90] flex w-[380px] flex-col rounded-lg border border-border bg-slate-900 text-xs shadow-2xl"
      style={{ left: at.x, top: at.y, maxHeight: '78vh' }}
      onMouseMove={(event) => {
        const d = drag.current;
        if (!d) return;
        setAt({ x: d.from.x + event.clientX - d.pointer.x, y: d.from.y + event.clientY - d.pointer.y });
      }}
      onMouseUp={endDrag}
      onMouseLeave={endDrag}
    >
      <div
        className="flex cursor-grab items-center justify-between rounded-t-lg border-b border-border bg-slate-800 px-3 py-2 select-none"
        data-testid="rules-title-bar"
        onMouseDown={(event) => {
          if (event.button !== 0) return;
          drag.current = { pointer: { x: event.clientX, y: event.clientY }, from: at };
        }}
      >
        <span className="text-sm font-bold">📖 Rules</span>
        <button type="button" aria-label="Close rules" className="text-slate-400 hover:text-white" onMouseDown={(event) => event.stopPropagation()} onClick={onClose}>
          ✕
        </button>
      </div>
      <div className="flex flex-wrap gap-1 border-b border-border px-3 py-2" role="tablist">
        {RULES_TABS.map((id) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            onClick={() => setTab(id)}
            className={`rounded px-2 py-0.5 text-[11px] ${tab === id ? 'bg-emerald-400 font-semibold text-slate-900' : 'bg-slate-800 text-slate-300 hover:bg-slate-700'}`}
          >
            {rulesTabLabel(id)}
          </button>
        ))}
      </div>
      <div className="flex min-h-0 flex-1 flex-col gap-[10px] overflow-y-auto px-3 py-2 text-xs" data-testid="rules-text">
        <RulesText tab={tab} />
      </div>
    </div>
  );
}
