import type { Notice } from './controllerStore';

// One line above the screen for what the player must know: room events,
// saves that succeeded or failed, results that could not be recorded.
export function NoticeBar({ notice, onDismiss }: { notice: Notice | null; onDismiss(): void }) {
  if (!notice) return null;
  const tone = notice.tone === 'error' ? 'border-amber-500 text-amber-200' : 'border-emerald-500 text-emerald-200';
  return (
    <div role="status" className={`fixed inset-x-0 top-0 z-50 flex items-center gap-3 border-b bg-slate-900 px-4 py-2 text-sm ${tone}`}>
      <span className="flex-1 whitespace-pre-line">{notice.text}</span>
      <button type="button" aria-label="Dismiss" onClick={onDismiss}>
        ×
      </button>
    </div>
  );
}
