/**
 * BoardEditor: the screen on which a custom board is painted before its game
 * starts.
 *
 * Props:
 * - `radius`, `expansions`: the board size and modules chosen in set-up;
 *   they decide the start layout, the template and the paint choices.
 * - `seated`: how many players place how many starting towns, so that a
 *   board on which set-up could never end cannot be started.
 * - `onComplete(customHexes, customPorts)`: the start button; the active
 *   tiles as painted and the harbours that the game will keep.
 * - `onBack()`: "← Back"; nothing is handed back.
 *
 * The state lives only while the screen is shown.
 */
import { useCallback, useMemo, useState } from 'react';
import { BoardViewport } from '../board/BoardViewport';
import { emptyBoardTemplate } from '../engine/boardPieces';
import type { ExpansionFlags, Harbor, Hex, Vertex, VertexId } from '../engine/gameState';
import { rulesCatalogue } from '../engine/play';
import { countLine } from './countLine';
import { EditorBoard } from './EditorBoard';
import { EditorButton } from './EditorButton';
import {
  activeTiles,
  allPainted,
  applyLayout,
  clearAllTiles,
  clickHex,
  clickVertex,
  numberSelected,
  openEditor,
  paintSelected,
  randomiseHarbors,
  renumberActive,
  selectedTile,
  setActive,
  shuffleActiveResources,
  type EditorState,
  type EditorTab,
} from './editorState';
import { checkGameBoard, fallenHarborCount, standingHarbors, townRoomBlocker, type SeatedTowns } from './gameBoard';
import { editorViewBox, templateCorners } from './geometry';
import { HarborsTab } from './HarborsTab';
import { templateRadius } from './layouts';
import { editorModules } from './modules';
import { engineDraws, paintChoices } from './painting';
import { ShapeTab } from './ShapeTab';
import { TilesTab } from './TilesTab';

export interface BoardEditorProps {
  radius: number;
  expansions: ExpansionFlags | null;
  seated: SeatedTowns;
  onComplete: (customHexes: Hex[], customPorts: Record<VertexId, Harbor>) => void;
  onBack: () => void;
}

const TABS: { id: EditorTab; label: string }[] = [
  { id: 'tiles', label: 'Tiles' },
  { id: 'shape', label: 'Shape' },
  { id: 'harbors', label: 'Harbors' },
];

export function BoardEditor({ radius, expansions, seated, onComplete, onBack }: BoardEditorProps) {
  const modules = useMemo(() => editorModules(expansions), [expansions]);
  const [state, setState] = useState<EditorState>(() => openEditor(radius, modules));
  const change = (step: (s: EditorState) => EditorState) => setState(step);
  // Stable, so that a change redraws only the hexes and corners it touched.
  const onHexClick = useCallback((id: string) => setState((s) => clickHex(s, id)), []);
  const onVertexClick = useCallback((vertex: Vertex) => setState((s) => clickVertex(s, vertex)), []);

  const choices = useMemo(() => paintChoices(modules), [modules.lakes, modules.steam]);
  const shownRadius = templateRadius(radius, modules, state.tiles);
  const template = useMemo(() => emptyBoardTemplate(shownRadius), [shownRadius]);
  const corners = useMemo(() => templateCorners(template), [template]);
  const viewBox = useMemo(() => editorViewBox(template, corners, state.active), [template, corners, state.active]);
  const tilesById = useMemo(() => new Map(state.tiles.map((hex) => [hex.id, hex])), [state.tiles]);
  const board = useMemo(() => activeTiles(state), [state.tiles, state.active]);
  const check = useMemo(() => checkGameBoard(board, state.harbors, radius, expansions), [board, state.harbors, radius, expansions]);

  const painted = allPainted(state);
  const blocker = painted ? townRoomBlocker(check, seated) : null;
  const fallen = fallenHarborCount(state.harbors, check);
  const selected = selectedTile(state);

  return (
    <main className="mx-auto min-h-screen max-w-7xl p-4" data-testid="board-editor">
      <header className="mb-3 flex items-center justify-between">
        <h1 className="text-2xl font-bold">🛠️ Board Editor</h1>
        <button type="button" onClick={onBack} className="text-sm text-slate-400 hover:text-white">
          ← Back
        </button>
      </header>
      <div className="flex flex-col gap-3 lg:flex-row">
        <div className="min-w-0 flex-1 overflow-hidden rounded-lg border border-border bg-slate-950" style={{ height: '70vh' }}>
          <BoardViewport>
            <EditorBoard
              template={template}
              corners={corners}
              viewBox={viewBox}
              tiles={tilesById}
              active={state.active}
              harbors={state.harbors}
              standing={check.standing}
              tab={state.tab}
              selectedHex={state.selectedHex}
              selectedVertex={state.selectedVertex}
              terrainColors={rulesCatalogue().terrainColors}
              onHexClick={onHexClick}
              onVertexClick={onVertexClick}
            />
          </BoardViewport>
        </div>
        <aside className="flex flex-col gap-3 rounded-lg border border-border bg-card p-3 lg:w-[270px] lg:flex-none">
          <div className="grid grid-cols-3 gap-1" role="tablist">
            {TABS.map((tab) => (
              <EditorButton key={tab.id} onClick={() => change((s) => ({ ...s, tab: tab.id }))} highlight={state.tab === tab.id ? 'green' : null}>
                {tab.label}
              </EditorButton>
            ))}
          </div>
          {state.tab === 'tiles' && (
            <TilesTab
              modules={modules}
              choices={choices}
              selected={selected}
              onPaint={(choice) => change((s) => paintSelected(s, choice, engineDraws))}
              onNumber={(choice) => change((s) => numberSelected(s, choice, engineDraws))}
              onLayout={(kind) => change((s) => applyLayout(s, kind, radius, modules))}
              onShuffleResources={() => change(shuffleActiveResources)}
              onRandomNumbers={() => change((s) => renumberActive(s, engineDraws))}
              onClearTiles={() => change(clearAllTiles)}
            />
          )}
          {state.tab === 'shape' && (
            <ShapeTab
              activeCount={state.active.size}
              templateCount={template.hexes.length}
              onAddAll={() => change((s) => setActive(s, template.hexes.map((hex) => hex.id)))}
              onClearAll={() => change((s) => setActive(s, []))}
            />
          )}
          {state.tab === 'harbors' && (
            <HarborsTab
              harborType={state.harborType}
              onHarborType={(harborType) => change((s) => ({ ...s, harborType }))}
              onRandomise={() => change((s) => randomiseHarbors(s, template.vertices))}
              onClear={() => change((s) => ({ ...s, harbors: {} }))}
            />
          )}
          <p className="text-xs text-slate-300" data-testid="editor-counts">
            {countLine(board, modules)}
          </p>
          {fallen > 0 && (
            <p role="status" className="text-xs text-rose-300">
              {fallen === 1 ? '1 harbor is' : `${fallen} harbors are`} not on a coast of the game's board and will be left out.
            </p>
          )}
          <button
            type="button"
            disabled={!painted || blocker !== null}
            onClick={() => onComplete(board, standingHarbors(state.harbors, check))}
            className="rounded-lg bg-emerald-600 px-4 py-2 font-bold text-white hover:bg-emerald-500 disabled:opacity-50"
          >
            {painted ? 'Start Game' : 'Assign all tiles first'}
          </button>
          {blocker && (
            <p role="status" className="text-xs text-amber-300">
              {blocker}
            </p>
          )}
        </aside>
      </div>
    </main>
  );
}
