import { buttonClass, quietButtonClass } from './ScreenFrame';

// A guest's request to join this PC's room, over whatever screen is shown:
// the top layer of the page, above every dialog and window. Its card sits
// near the top, under the notice that points to it, clear of the dialogs
// centred on the screen; the dim layer takes no clicks, so a dialog open
// beneath (a trade offer, say) can still be answered.
export function JoinRequestPopup({ name, onAnswer }: { name: string | null | undefined; onAnswer(accept: boolean): void }) {
  return (
    <div className="pointer-events-none fixed inset-0 z-[200] flex items-start justify-center bg-black/60 px-4 pt-16" data-testid="join-popup">
      <div role="dialog" aria-label="Join request" className="pointer-events-auto w-full max-w-sm rounded-[var(--radius)] border border-border bg-card p-4 shadow-xl">
        <h2 className="mb-2 text-lg font-bold">Join request</h2>
        <p className="mb-4 text-sm text-slate-300">{name || 'Someone'} wants to join your WiFi room.</p>
        <div className="flex justify-end gap-2">
          <button type="button" className={quietButtonClass} onClick={() => onAnswer(false)}>
            Decline
          </button>
          <button type="button" className={buttonClass} onClick={() => onAnswer(true)}>
            Accept
          </button>
        </div>
      </div>
    </div>
  );
}
