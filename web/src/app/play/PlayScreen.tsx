// The in-game screen: header, players, board and actions, the prompts the
// game owes this screen's players, and the play-screen windows.
//
// Props (the app controller mounts it; it never changes the game itself):
//   state            the running GameState (not over: show GameOverScreen then)
//   viewerPlayerId   this screen's player on a LAN host or guest; null on this device
//   mayActFor(id)    whether this screen may act for player id
//   onAction(type, payload)  every move, as a GameAction for dispatchAction
//   playMode         'device' | 'wifi'; isGuest true on a LAN guest
//   sessionName      the logged-in player's name ("You:" with no viewer)
//   lan              the room for the header badge in WiFi mode, or null
//   notice           the notice bar's content, when one is held
//   onSave()         the header's "Save" (requestSave "stay")
//   onQuit()         the header's "Quit" (the Quit flow)
//   onResign()       the header's "Resign" in WiFi mode
//   onListSaves()    the player's saves for the load dialog; a rejection keeps it closed
//   onLoadSave(save) load a save from the load dialog
//   onDestroySave(save) delete a save after the confirmation; resolves true when the store said ok
//   saveDialog       {kind, initialName, saves} while the controller's save dialog is open, else null
//   onSaveDialogSave(name, kind), onSaveDialogCancel(), onQuitWithoutSaving()
//   renderRules(tab, onClose)   the rules window, when the screen opens it
//   renderBattle(battle, onClose) the battle window for a battle the preferences show
//   confirm(text)    asks a yes/no question (default window.confirm)
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { askAll } from '../../engine/askEngine';
import type { BattleRecord, GameState, PlayerId } from '../../engine/gameState';
import { hidesEnemyPieces } from '../../engine/play';
import type { MatchRecord } from '../../db/types';
import { BoardView } from '../../board/BoardView';
import { BoardViewport } from '../../board/BoardViewport';
import { resolveFogViewer } from '../../board/fog';
import { ActionCardHand } from '../../board/panels/ActionCardHand';
import { ActionPanel, FOG_BOX_TEXT, GreyBox } from '../../board/panels/ActionPanel';
import { ExpansionPanel } from '../../board/panels/ExpansionPanel';
import { PlayerList } from '../../board/panels/PlayerList';
import type { Asker } from '../../board/targets';
import type { SetupPick, UiMode } from '../../board/uiMode';
import { BattlePrefsMenu } from './BattlePrefsMenu';
import { FitToScreen } from './FitToScreen';
import { GameLogWindow, visibleLogLines } from './GameLogWindow';
import type { LanRoomInfo } from './LanBadge';
import { PlayDialogs } from './PlayDialogs';
import { logWindowSpace, PlayGrid } from './PlayGrid';
import { PlayHeader } from './PlayHeader';
import { playIntents, type Intent } from './playIntents';
import { SHORT_LANDSCAPE_QUERY, WIDE_LAYOUT_QUERY, loadPlayLayout, savePlayLayout, type Pane, type PlayLayout } from './playPrefs';
import { owedPrompts } from './prompts';
import { destroyQuestion, LoadGameDialog, SaveGameDialog } from './SaveDialogs';
import { TwoFingerScroll } from './TwoFingerScroll';
import { useBattleWindow } from './useBattleWindow';
import { useFadingHint } from './useFadingHint';
import { useMeasuredRect } from './useMeasuredRect';
import { useMediaFlag } from './useMediaFlag';
import { usePlayWindows } from './usePlayWindows';
import { useStableCallbacks } from './useStableCallbacks';

export const HINT_MS = 3200;

export interface SaveDialogState {
  kind: 'stay' | 'quit';
  initialName: string;
  saves: MatchRecord[];
}

export interface PlayScreenProps {
  state: GameState;
  viewerPlayerId: PlayerId | null;
  mayActFor: (playerId: PlayerId) => boolean;
  onAction: (type: string, payload?: Record<string, unknown>) => void;
  playMode?: 'device' | 'wifi';
  isGuest?: boolean;
  sessionName?: string;
  lan?: LanRoomInfo | null;
  notice?: ReactNode;
  onSave?: () => void;
  onQuit?: () => void;
  onResign?: () => void;
  onListSaves?: () => Promise<MatchRecord[]>;
  onLoadSave?: (save: MatchRecord) => void;
  onDestroySave?: (save: MatchRecord) => Promise<boolean>;
  saveDialog?: SaveDialogState | null;
  onSaveDialogSave?: (name: string, kind: 'stay' | 'quit') => void;
  onSaveDialogCancel?: () => void;
  onQuitWithoutSaving?: () => void;
  renderRules?: (tab: string, onClose: () => void) => ReactNode;
  renderBattle?: (battle: BattleRecord, onClose: () => void) => ReactNode;
  confirm?: (text: string) => boolean;
  // The engine's answers; tests hand in their own.
  ask?: Asker;
}

const noop = () => {};

// Calls each intent of a table and carries out what it answers.
function carriedOut<T extends Record<string, (...args: never[]) => Intent>>(table: T, run: (intent: Intent) => void): T {
  return Object.fromEntries(Object.entries(table).map(([name, intent]) => [name, (...args: never[]) => run(intent(...args))])) as unknown as T;
}

export function PlayScreen(props: PlayScreenProps) {
  const { state, viewerPlayerId, mayActFor, onAction } = props;
  const playMode = props.playMode ?? 'device';
  const ask = useMemo<Asker>(() => props.ask ?? ((queries) => askAll(state, queries)), [props.ask, state]);

  const [mode, setMode] = useState<UiMode>(null);
  const [selectedUnit, setSelectedUnit] = useState<string | null>(null);
  const [setupPick, setSetupPick] = useState<SetupPick | null>(null);
  const [hint, setHint] = useFadingHint(HINT_MS);
  const windows = usePlayWindows();
  const [wireframe, setWireframe] = useState(false);
  const [layout, setLayout] = useState<PlayLayout>(loadPlayLayout);
  const [fitCounter, setFitCounter] = useState(0);
  const wide = useMediaFlag(WIDE_LAYOUT_QUERY, true);
  const shortLandscape = useMediaFlag(SHORT_LANDSCAPE_QUERY, false);

  // A new turn step drops the set-up pick and the hint.
  useEffect(() => {
    setSetupPick(null);
    setHint(null);
  }, [state.phase, state.currentPlayer, state.setupIndex, setHint]);
  // Another game (a load) starts with nothing picked.
  useEffect(() => {
    setMode(null);
    setSelectedUnit(null);
  }, [state.brennixMatchId]);

  const viewer = viewerPlayerId === null ? null : state.players[viewerPlayerId] ?? null;
  const mayActNow = mayActFor(state.currentPlayer);
  const boardLive = viewerPlayerId === null || mayActNow;
  // Asked once per state, not on every render of the screen.
  const hidesEnemy = useMemo(() => hidesEnemyPieces(state), [state]);
  const fogViewer = useMemo(() => resolveFogViewer(state, viewerPlayerId, ask), [state, ask, viewerPlayerId]);
  const battles = useBattleWindow(state, { hidesEnemy, viewer: fogViewer }, ask);

  const run = (intent: Intent) => {
    if (intent.action) onAction(intent.action[0], intent.action[1]);
    if ('mode' in intent) setMode(intent.mode ?? null);
    if ('selectedUnit' in intent) setSelectedUnit(intent.selectedUnit ?? null);
    if ('setupPick' in intent) setSetupPick(intent.setupPick ?? null);
    if ('hint' in intent) setHint(intent.hint ?? null);
    if (intent.midway) windows.setMidway(intent.midway);
    if (intent.open) windows.show(intent.open);
    if (intent.close) windows.hide(intent.close);
  };
  const intents = playIntents({ state, input: { mode, selectedUnit, setupPick }, ask, boardLive });
  // The board and the panels are memoised: they get callbacks that never
  // change and always act on the latest state, so a render that changes
  // nothing they show does not redraw them.
  const board = useStableCallbacks(carriedOut(intents.board, run));
  const panel = useStableCallbacks(carriedOut(intents.panel, run));

  const prompts = owedPrompts(state, mayActFor);
  const promptShown = prompts.length > 0 || windows.open.fish;

  // The players pane's place on screen, for the copy that floats over prompts.
  const playersPane = useMeasuredRect<HTMLDivElement>([state, fitCounter, wide, shortLandscape, layout, windows.open.fish]);

  const changeLayout = (next: PlayLayout) => {
    setLayout(next);
    savePlayLayout(next);
    setFitCounter((n) => n + 1);
  };
  const openLoad = () => {
    props.onListSaves?.().then(windows.setSaves, noop);
  };
  const destroySave = (save: MatchRecord) => {
    const ask = props.confirm ?? ((text: string) => window.confirm(text));
    if (!ask(destroyQuestion(save))) return;
    props.onDestroySave?.(save).then((ok) => {
      if (ok) openLoad();
    }, noop);
  };

  const logSpace = logWindowSpace(windows.open.log, layout, wide);
  // The panes beside the board and the header are painted apart, each in a
  // layer of its own (will-change-transform): painted with the rest of the
  // view, each click on the board repainted them all, 15 to 20 ms of every
  // piece placed on the largest board. Nothing inside them is placed fixed.
  const panes: Record<Pane, ReactNode> = {
    players: (
      <div
        ref={playersPane.element}
        className="h-full min-h-0 overflow-hidden p-1 will-change-transform"
        style={{
          ...logSpace.right('players'),
          ...logSpace.bottom('players'),
          ...(promptShown ? { visibility: 'hidden', pointerEvents: 'none' } : undefined),
        }}
        data-testid="players-pane"
      >
        <PlayerList state={state} viewerPlayerId={viewerPlayerId} fitWhole={wide} />
      </div>
    ),
    board: (
      <div className="relative h-full min-h-0 bg-slate-950">
        <BoardViewport fitKey={fitCounter}>
          <BoardView
            state={state}
            mode={mode}
            selectedUnit={selectedUnit}
            setupPick={setupPick}
            wireframe={wireframe}
            viewerPlayerId={fogViewer}
            onVertexClick={board.vertex}
            onEdgeClick={board.edge}
            onHexClick={board.hex}
            onUnitClick={board.unit}
            ask={props.ask}
          />
        </BoardViewport>
        {windows.open.battleMenu && <BattlePrefsMenu prefs={battles.prefs} onClose={() => windows.hide('battleMenu')} onChange={battles.changePrefs} />}
      </div>
    ),
    actions: (
      <div
        className="flex h-full min-h-0 flex-col gap-2 overflow-y-auto p-1 will-change-transform"
        style={logSpace.right('actions')}
        onPointerDown={(e) => e.stopPropagation()}
        onTouchStart={(e) => e.stopPropagation()}
        onTouchMove={(e) => e.stopPropagation()}
        data-testid="actions-pane"
      >
        {mayActNow ? (
          <ActionPanel
            state={state}
            mode={mode}
            setMode={setMode}
            boardHint={hint}
            setupPick={setupPick}
            onRoll={panel.roll}
            onBuyDev={panel.buyDev}
            onPlayGuard={panel.playGuard}
            onTrade={panel.trade}
            onPlayerTrade={panel.playerTrade}
            onEndTurn={panel.endTurn}
            onChooseBandit={panel.chooseBandit}
            onChoosePirate={panel.choosePirate}
            onSendBanditToFog={panel.sendBanditToFog}
            onSendPirateToFog={panel.sendPirateToFog}
            onConfirmSetup={panel.confirmSetup}
            onClearSetup={panel.clearSetup}
          />
        ) : (
          <GreyBox>{hidesEnemy ? FOG_BOX_TEXT : state.message}</GreyBox>
        )}
        {mayActNow && (
          <ExpansionPanel
            state={state}
            mode={mode}
            setMode={setMode}
            selectedUnit={selectedUnit}
            setSelectedUnit={setSelectedUnit}
            onBuyImprovement={panel.buyImprovement}
            onTradeFish={panel.tradeFish}
            onTradeFishResource={panel.tradeFishResource}
            onPlayProgress={panel.playProgress}
            onBuyRailroad={panel.buyRailroad}
            ask={props.ask}
          />
        )}
        {(mayActNow || viewerPlayerId !== null) && (
          <ActionCardHand state={state} playerId={viewerPlayerId ?? state.currentPlayer} onPlayAction={panel.playAction} />
        )}
        {logSpace.spacer('actions')}
      </div>
    ),
  };

  const paneRect = playersPane.rect;
  const floatingPlayers = promptShown && (
    <div
      className="fixed z-[110] overflow-hidden"
      style={paneRect ? { ...paneRect } : { left: '0.5rem', right: '0.5rem', top: '38vh', bottom: '0.5rem' }}
      data-testid="floating-players"
    >
      <PlayerList state={state} viewerPlayerId={viewerPlayerId} />
    </div>
  );
  const viewerName = fogViewer === null ? null : state.players[fogViewer]?.name;

  return (
    <div className="flex h-screen flex-col bg-slate-950 text-slate-100" data-testid="play-screen">
      <div className="min-h-0 flex-1">
        <TwoFingerScroll fitKey={`${fitCounter}:${shortLandscape}`}>
          <div className="flex flex-col" style={{ height: shortLandscape ? 'max(100vh, 100vw)' : '100vh' }}>
            {/* Above the header, in the flow: the panes below give it room. */}
            {props.notice}
            <PlayHeader
              state={state}
              viewer={viewer}
              sessionName={props.sessionName ?? ''}
              playMode={playMode}
              isGuest={!!props.isGuest}
              lan={props.lan ?? null}
              layout={layout}
              onLayout={changeLayout}
              onFit={() => setFitCounter((n) => n + 1)}
              wireframe={wireframe}
              onWireframe={() => setWireframe((w) => !w)}
              logOpen={windows.open.log}
              onLog={() => windows.toggle('log')}
              battlesOpen={windows.open.battleMenu}
              onBattles={() => windows.toggle('battleMenu')}
              onRules={() => windows.show('rules')}
              onAction={onAction}
              onSave={props.onSave ?? noop}
              onLoad={openLoad}
              onResign={props.onResign}
              onQuit={props.onQuit ?? noop}
            />
            <div className="min-h-0 flex-1">
              <FitToScreen
                resetKey={`${fitCounter}:${wide}:${shortLandscape}:${layout.arrangement}:${layout.columnOrder}:${layout.panelOrder}:${layout.sideWidth}`}
                allowOverflowY={shortLandscape}
                scaledRoom={windows.open.log}
              >
                <PlayGrid panes={panes} layout={layout} wide={wide} />
              </FitToScreen>
            </div>
          </div>
        </TwoFingerScroll>
      </div>

      <PlayDialogs state={state} prompts={prompts} windows={windows} intents={intents.dialog} run={run} />
      {floatingPlayers}
      {windows.open.log && <GameLogWindow lines={visibleLogLines(state.log, hidesEnemy && fogViewer !== null, viewerName)} onClose={() => windows.hide('log')} />}
      {battles.battle && props.renderBattle?.(battles.battle, battles.close)}
      {windows.open.rules && props.renderRules?.(state.expansion || 'base', () => windows.hide('rules'))}
      {windows.saves && (
        <LoadGameDialog
          saves={windows.saves}
          onCancel={() => windows.setSaves(null)}
          onDestroy={destroySave}
          onLoad={(save) => {
            windows.setSaves(null);
            props.onLoadSave?.(save);
          }}
        />
      )}
      {props.saveDialog && (
        <SaveGameDialog
          kind={props.saveDialog.kind}
          initialName={props.saveDialog.initialName}
          saves={props.saveDialog.saves}
          onSave={(name) => props.onSaveDialogSave?.(name, props.saveDialog!.kind)}
          onCancel={props.onSaveDialogCancel ?? noop}
          onQuitWithoutSaving={props.onQuitWithoutSaving ?? noop}
        />
      )}
    </div>
  );
}
