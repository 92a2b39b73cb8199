import { EditorButton } from './EditorButton';
import { GENERIC_HARBOR, RESOURCE_HARBORS, sameHarbor, type HarborType } from './harbors';
import { TERRAIN_ICONS } from './painting';

export interface HarborsTabProps {
  harborType: HarborType;
  onHarborType: (type: HarborType) => void;
  onRandomise: () => void;
  onClear: () => void;
}

export function HarborsTab({ harborType, onHarborType, onRandomise, onClear }: HarborsTabProps) {
  const chosen = (type: HarborType) => sameHarbor(harborType, type);
  return (
    <div className="flex flex-col gap-2">
      <p className="text-xs text-slate-300">Pick a harbor type, then click any vertex to place it. Only vertices touching active tiles are shown.</p>
      <h3 className="text-xs font-semibold text-slate-400">Harbor type</h3>
      <div className="grid grid-cols-2 gap-1">
        <EditorButton onClick={() => onHarborType(null)} highlight={chosen(null) ? 'red' : null}>
          ∅ Erase
        </EditorButton>
        <EditorButton onClick={() => onHarborType('random')} highlight={chosen('random') ? 'purple' : null}>
          🎲 Random
        </EditorButton>
        <EditorButton onClick={() => onHarborType(GENERIC_HARBOR)} highlight={chosen(GENERIC_HARBOR) ? 'green' : null}>
          3:1 Any
        </EditorButton>
        {RESOURCE_HARBORS.map((harbor) => (
          <EditorButton key={harbor.resource} onClick={() => onHarborType(harbor)} highlight={chosen(harbor) ? 'green' : null}>
            2:1 {TERRAIN_ICONS[harbor.resource!]}
          </EditorButton>
        ))}
      </div>
      <div className="grid grid-cols-2 gap-1">
        <EditorButton onClick={onRandomise} testId="randomise-harbors">🎲 Random</EditorButton>
        <EditorButton onClick={onClear}>Clear</EditorButton>
      </div>
    </div>
  );
}
