import { buttonClass, quietButtonClass } from './ScreenFrame';

// A guest's request to join this PC's room, over whatever screen is shown.
export function JoinRequestPopup({ name, onAnswer }: { name: string | null | undefined; onAnswer(accept: boolean): void }) {
  return (
    <div className="fixed inset-0 z-[100] flex items-center justify-center bg-black/60 p-4">
      <div role="dialog" aria-label="Join request" className="w-full max-w-sm rounded-[var(--radius)] border border-border bg-card p-4 shadow-xl">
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
