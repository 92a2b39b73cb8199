import type { Hex } from '../engine/gameState';
import { EditorButton } from './EditorButton';
import type { LayoutKind } from './layouts';
import type { EditorModules } from './modules';
import { choiceLabel, isChoiceOf, NUMBER_TOKENS, takesNumber, type NumberChoice, type PaintChoice } from './painting';

export interface TilesTabProps {
  modules: EditorModules;
  choices: PaintChoice[];
  selected: Hex | null;
  onPaint: (choice: PaintChoice) => void;
  onNumber: (choice: NumberChoice) => void;
  onLayout: (kind: LayoutKind) => void;
  onShuffleResources: () => void;
  onRandomNumbers: () => void;
  onClearTiles: () => void;
}

function LayerHint({ modules }: { modules: EditorModules }) {
  if (modules.lakes) {
    return (
      <p className="text-xs text-slate-400">
        🐟 <b>lake</b> = whole hex turns into a fish lake (works on land or sea).{' '}
        {modules.steam && '🐟 on sea keeps the water tile and adds a fish icon on top.'}
      </p>
    );
  }
  if (modules.steam) {
    return <p className="text-xs text-slate-400">Oil / fish-on-sea are layers — paint sea or desert first, then add the layer. Harbors stay land↔sea only.</p>;
  }
  return null;
}

export function TilesTab({ modules, choices, selected, onPaint, onNumber, onLayout, onShuffleResources, onRandomNumbers, onClearTiles }: TilesTabProps) {
  const numbers = takesNumber(selected);
  return (
    <div className="flex flex-col gap-2">
      <p className="rounded bg-slate-900 px-2 py-1 text-xs text-slate-300" data-testid="editor-info">
        {selected ? `Selected hex ${selected.id}` : 'Click a hex to edit it.'}
      </p>
      <h3 className="text-xs font-semibold text-slate-400">Resource</h3>
      <div className="grid grid-cols-3 gap-1">
        {choices.map((choice) => (
          <EditorButton
            key={choice}
            onClick={() => onPaint(choice)}
            highlight={isChoiceOf(selected, choice) ? 'green' : null}
            purple={choice === 'random'}
          >
            {choiceLabel(choice)}
          </EditorButton>
        ))}
      </div>
      <LayerHint modules={modules} />
      <h3 className="text-xs font-semibold text-slate-400">Number</h3>
      <div className="grid grid-cols-5 gap-1">
        {NUMBER_TOKENS.map((n) => (
          <EditorButton key={n} disabled={!numbers} onClick={() => onNumber(n)} highlight={numbers && selected?.number === n ? 'red' : null}>
            {n}
          </EditorButton>
        ))}
        <EditorButton disabled={!numbers} onClick={() => onNumber('random')}>
          🎲
        </EditorButton>
        <EditorButton disabled={!numbers} onClick={() => onNumber(null)}>
          ∅
        </EditorButton>
      </div>
      <div className="grid grid-cols-2 gap-1">
        <EditorButton onClick={() => onLayout('islands')}>🏝️ Islands</EditorButton>
        <EditorButton onClick={() => onLayout('singleIsland')}>🌊 Single island</EditorButton>
      </div>
      <div className="grid grid-cols-3 gap-1">
        <EditorButton onClick={onShuffleResources}>🎲 Resources</EditorButton>
        <EditorButton onClick={onRandomNumbers}>🎲 Numbers</EditorButton>
        <EditorButton onClick={() => onLayout('classicRing')}>🏜️ Classic ring</EditorButton>
      </div>
      <EditorButton onClick={onClearTiles}>Clear tiles</EditorButton>
      {modules.sea && (
        <p className="text-xs text-slate-400">Harbors only on land + open ocean coasts (not locked inland sea). Harbors tab → Randomize after painting.</p>
      )}
    </div>
  );
}
