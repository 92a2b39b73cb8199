import { EditorButton } from './EditorButton';

export function ShapeTab({ activeCount, templateCount, onAddAll, onClearAll }: { activeCount: number; templateCount: number; onAddAll: () => void; onClearAll: () => void }) {
  return (
    <div className="flex flex-col gap-2">
      <p className="text-xs text-slate-300">Click any hex to add or remove it from the board. Build any shape you like.</p>
      <p className="text-xs text-slate-300">
        Hexes in board: {activeCount} / {templateCount}
      </p>
      <div className="grid grid-cols-2 gap-1">
        <EditorButton onClick={onAddAll}>Add all</EditorButton>
        <EditorButton onClick={onClearAll}>Clear all</EditorButton>
      </div>
    </div>
  );
}
