import { useEffect, useRef, useState } from 'react';
import type { MatchRecord } from '../../db/types';
import { DIALOG_BOX } from '../../board/dialogs/ModalOverlay';
import { localDateTime } from '../localTime';

const title = (save: MatchRecord) => save.title || 'Untitled';
const button = 'rounded-md px-3 py-1.5 text-sm disabled:cursor-not-allowed disabled:opacity-40';

function Frame({ children }: { children: React.ReactNode }) {
  return (
    <div className="fixed inset-0 z-[90] flex items-center justify-center bg-black/60 p-4">
      <div className={DIALOG_BOX} role="dialog">
        {children}
      </div>
    </div>
  );
}

export interface LoadGameDialogProps {
  saves: MatchRecord[];
  onLoad: (save: MatchRecord) => void;
  // Asks for confirmation and deletes; answers whether the store said ok.
  onDestroy: (save: MatchRecord) => void;
  onCancel: () => void;
}

export const destroyQuestion = (save: MatchRecord) => `Destroy saved game “${title(save)}”? This cannot be undone.`;

export function LoadGameDialog({ saves, onLoad, onDestroy, onCancel }: LoadGameDialogProps) {
  return (
    <Frame>
      <h2 className="mb-2 text-lg font-bold">Load game</h2>
      <div className="flex max-h-72 flex-col gap-1 overflow-y-auto">
        {saves.length === 0 && <p className="text-sm text-slate-400">No saved games.</p>}
        {saves.map((save) => (
          <div key={save.game_id} className="flex items-center gap-1">
            <button type="button" className="flex flex-1 flex-col rounded-md bg-slate-700 px-2 py-1 text-left" onClick={() => onLoad(save)}>
              <span>{title(save)}</span>
              <span className="text-[10px] text-slate-400">{localDateTime(save.updated_at)}</span>
            </button>
            <button type="button" className={`${button} bg-red-800`} onClick={() => onDestroy(save)}>
              Destroy
            </button>
          </div>
        ))}
      </div>
      <div className="mt-3 flex justify-end">
        <button type="button" className={`${button} bg-slate-700`} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </Frame>
  );
}

export interface SaveGameDialogProps {
  kind: 'stay' | 'quit';
  initialName: string;
  saves: MatchRecord[];
  onSave: (name: string) => void;
  onQuitWithoutSaving: () => void;
  onCancel: () => void;
}

export function SaveGameDialog({ kind, initialName, saves, onSave, onQuitWithoutSaving, onCancel }: SaveGameDialogProps) {
  const [name, setName] = useState(initialName);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  const blank = name.trim() === '';
  const confirm = () => !blank && onSave(name);
  return (
    <Frame>
      <h2 className="mb-2 text-lg font-bold">{kind === 'quit' ? 'Save before leaving?' : 'Name this save'}</h2>
      {saves.length > 0 ? (
        <div className="mb-2">
          <div className="text-xs text-slate-400">Existing saves</div>
          <div className="flex max-h-40 flex-col gap-1 overflow-y-auto">
            {saves.map((save) => (
              <button key={save.game_id} type="button" className="flex flex-col rounded bg-slate-800 px-2 py-1 text-left text-sm" onClick={() => setName(title(save))}>
                <span>{title(save)}</span>
                <span className="text-[10px] text-slate-400">{localDateTime(save.updated_at)}</span>
              </button>
            ))}
          </div>
        </div>
      ) : (
        <div className="mb-2 rounded bg-slate-800 p-2 text-xs text-slate-400">
          <div>Existing saves</div>
          <div>No other saved games yet</div>
        </div>
      )}
      <input
        ref={field}
        aria-label="Saved game name"
        placeholder="e.g. Friday Empires"
        className="w-full rounded bg-slate-800 px-2 py-1.5"
        value={name}
        onChange={(e) => setName(e.target.value)}
        onKeyDown={(e) => e.key === 'Enter' && confirm()}
      />
      <div className="mt-3 flex flex-wrap justify-end gap-2">
        <button type="button" className={`${button} bg-emerald-600 font-bold`} disabled={blank} onClick={confirm}>
          {kind === 'quit' ? 'Save and quit' : 'Save'}
        </button>
        {kind === 'quit' && (
          <button type="button" className={`${button} bg-red-800`} onClick={onQuitWithoutSaving}>
            Quit without saving
          </button>
        )}
        <button type="button" className={`${button} bg-slate-700`} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </Frame>
  );
}
