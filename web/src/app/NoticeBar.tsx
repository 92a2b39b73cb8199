import type { Notice } from './controllerState';

// One amber line at the top centre for what the player must know: room
// events, saves that succeeded or failed, results that could not be
// recorded. It sits in the flow above the screen, never over its controls.
export function NoticeBar({ notice, onDismiss }: { notice: Notice | null; onDismiss(): void }) {
  if (!notice) return null;
  return (
    <div className="flex shrink-0 justify-center px-2 pt-2" data-testid="notice-bar">
      <div
        role={notice.tone === 'error' ? 'alert' : 'status'}
        className="flex w-[90%] max-w-[28rem] items-start gap-3 rounded-md border border-amber-500 bg-amber-950 px-3 py-1.5 text-sm text-amber-200 shadow-lg"
      >
        <span className="flex-1 whitespace-pre-line">{notice.text}</span>
        <button type="button" aria-label="Dismiss" className="text-amber-300 hover:text-amber-100" onClick={onDismiss}>
          ✕
        </button>
      </div>
    </div>
  );
}
