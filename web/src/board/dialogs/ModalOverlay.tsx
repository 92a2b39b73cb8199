import type { ReactNode } from 'react';

export const DIALOG_BOX = 'w-full max-w-sm rounded-xl border border-slate-600 bg-slate-900 p-4 text-slate-100 shadow-2xl';

// The frame of the decision dialogs: above everything, the screen beneath
// stays usable (the dim layer takes no pointer events) and only the box's
// own buttons close it.
export function ModalOverlay({ children, dimClass = 'bg-black/60' }: { children: ReactNode; dimClass?: string }) {
  return (
    <div className="fixed inset-0 z-[100] flex items-center justify-center p-4" style={{ pointerEvents: 'none' }} data-testid="modal-overlay">
      <div className={`absolute inset-0 ${dimClass}`} style={{ pointerEvents: 'none' }} data-testid="modal-dim" />
      <div className={`relative ${DIALOG_BOX}`} style={{ pointerEvents: 'auto' }} role="dialog">
        {children}
      </div>
    </div>
  );
}

// The frame of the two trade dialogs: a click on the dimmed area closes it.
export function TradeFrame({ children, onClose }: { children: ReactNode; onClose: () => void }) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4" data-testid="trade-dim" onClick={onClose}>
      <div className={DIALOG_BOX} role="dialog" onClick={(event) => event.stopPropagation()}>
        {children}
      </div>
    </div>
  );
}

export function Swatch({ color }: { color: string }) {
  return <span className="inline-block h-3.5 w-3.5 shrink-0 rounded-full align-middle" style={{ background: color }} />;
}
