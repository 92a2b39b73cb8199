import type { BattleKind, BattleShowPrefs } from './playPrefs';

const KINDS: [BattleKind, string][] = [
  ['botBot', 'Bot ↔ bot'],
  ['botHuman', 'Bot ↔ human'],
  ['humanHuman', 'Human ↔ human'],
];

// A small window in the board's upper right corner: the board has no
// controls there to cover, whichever pane sits beside it.
export function BattlePrefsMenu({ prefs, onChange, onClose }: { prefs: BattleShowPrefs; onChange: (prefs: BattleShowPrefs) => void; onClose: () => void }) {
  return (
    <div className="absolute top-2 right-2 z-40 w-64 rounded-lg border border-slate-600 bg-slate-900/95 p-2 text-sm shadow-xl" data-testid="battle-prefs">
      <div className="flex items-center justify-between">
        <span className="font-bold">Show battle dice</span>
        <button type="button" aria-label="Close battle preferences" onClick={onClose}>
          ✕
        </button>
      </div>
      <p className="my-1 text-xs text-slate-400">Unchecked kinds auto-continue without the modal.</p>
      {KINDS.map(([kind, label]) => (
        <label key={kind} className="flex items-center gap-2">
          <input type="checkbox" checked={prefs[kind]} onChange={() => onChange({ ...prefs, [kind]: !prefs[kind] })} />
          {label}
        </label>
      ))}
    </div>
  );
}
