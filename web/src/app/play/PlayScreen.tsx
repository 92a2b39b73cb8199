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
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { askAll } from '../../engine/askEngine';
import type { BattleRecord, GameState, PlayerId, ResourceCounts } from '../../engine/gameState';
import { hasSeaModule } from '../../engine/catalogue';
import { activeResources, bankRates, hidesEnemyPieces } from '../../engine/play';
import type { MatchRecord } from '../../db/types';
import { BoardView } from '../../board/BoardView';
import { BoardViewport } from '../../board/BoardViewport';
import { resolveFogViewer } from '../../board/fog';
import { ActionCardHand } from '../../board/panels/ActionCardHand';
import { ActionPanel, FOG_BOX_TEXT, GreyBox } from '../../board/panels/ActionPanel';
import { ExpansionPanel } from '../../board/panels/ExpansionPanel';
import { PlayerList } from '../../board/panels/PlayerList';
import { BankTradeDialog, ProposeTradeDialog, TradeResponseDialog } from '../../board/dialogs/TradeDialogs';
import { DiscardDialog } from '../../board/dialogs/DiscardDialog';
import { StealTargetDialog } from '../../board/dialogs/StealTargetDialog';
import { ResourceChooser } from '../../board/dialogs/ResourceChooser';
import type { Asker } from '../../board/targets';
import type { SetupPick, UiMode } from '../../board/uiMode';
import { confirmSetupPick, onEdgeClick, onHexClick, onUnitClick, onVertexClick, type Outcome } from './boardInput';
import { BattlePrefsMenu } from './BattlePrefsMenu';
import { FitToScreen } from './FitToScreen';
import { GameLogWindow, LOG_ROOM_BOTTOM, LOG_ROOM_RIGHT, visibleLogLines } from './GameLogWindow';
import type { LanRoomInfo } from './LanBadge';
import { PlayHeader } from './PlayHeader';
import {
  SHORT_LANDSCAPE_QUERY,
  WIDE_LAYOUT_QUERY,
  battleKind,
  columnPanes,
  loadBattleShowPrefs,
  loadPlayLayout,
  logWindowRoom,
  panelPanes,
  playLayoutColumns,
  saveBattleShowPrefs,
  savePlayLayout,
  type BattleShowPrefs,
  type Pane,
  type PlayLayout,
} from './playPrefs';
import { EnemyMidwayDialog, FishTradePrompt, owedPrompts, pickPromptText } from './prompts';
import { destroyQuestion, LoadGameDialog, SaveGameDialog } from './SaveDialogs';
import { TwoFingerScroll } from './TwoFingerScroll';
import { useMediaFlag } from './useMediaFlag';
import { useStableCallbacks } from './useStableCallbacks';
import { watchSize } from './watchSize';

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

interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function PlayScreen(props: PlayScreenProps) {
  const { state, viewerPlayerId, mayActFor, onAction } = props;
  const playMode = props.playMode ?? 'device';
  const ask = useMemo<Asker>(() => props.ask ?? ((queries) => askAll(state, queries)), [props.ask, state]);

  const [mode, setMode] = useState<UiMode>(null);
  const [selectedUnit, setSelectedUnit] = useState<string | null>(null);
  const [setupPick, setSetupPick] = useState<SetupPick | null>(null);
  const [hint, setHintText] = useState<string | null>(null);
  const hintTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [bankOpen, setBankOpen] = useState(false);
  const [proposeOpen, setProposeOpen] = useState(false);
  const [rulesOpen, setRulesOpen] = useState(false);
  const [fishOpen, setFishOpen] = useState(false);
  const [midway, setMidway] = useState<{ unitId: string; edgeId: string } | null>(null);
  const [wireframe, setWireframe] = useState(false);
  const [logOpen, setLogOpen] = useState(false);
  const [battlesOpen, setBattlesOpen] = useState(false);
  const [battlePrefs, setBattlePrefs] = useState<BattleShowPrefs>(loadBattleShowPrefs);
  const [battle, setBattle] = useState<BattleRecord | null>(null);
  const lastBattleId = useRef<string | null>(null);
  const [layout, setLayout] = useState<PlayLayout>(loadPlayLayout);
  const [fitCounter, setFitCounter] = useState(0);
  const [loadList, setLoadList] = useState<MatchRecord[] | null>(null);
  const wide = useMediaFlag(WIDE_LAYOUT_QUERY, true);
  const shortLandscape = useMediaFlag(SHORT_LANDSCAPE_QUERY, false);

  const setHint = useCallback((text: string | null) => {
    if (hintTimer.current) clearTimeout(hintTimer.current);
    hintTimer.current = null;
    setHintText(text);
    if (text) hintTimer.current = setTimeout(() => setHintText(null), HINT_MS);
  }, []);
  useEffect(() => () => void (hintTimer.current && clearTimeout(hintTimer.current)), []);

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

  const sea = hasSeaModule(state.expansions);
  const current = state.players[state.currentPlayer];
  const viewer = viewerPlayerId === null ? null : state.players[viewerPlayerId] ?? null;
  const mayActNow = mayActFor(state.currentPlayer);
  const boardLive = viewerPlayerId === null || mayActNow;
  // Asked once per state, not on every render of the screen.
  const hidesEnemy = useMemo(() => hidesEnemyPieces(state), [state]);
  const fogViewer = useMemo(() => resolveFogViewer(state, viewerPlayerId, ask), [state, ask, viewerPlayerId]);

  const apply = (outcome: Outcome) => {
    if (outcome.action) onAction(outcome.action[0], outcome.action[1]);
    if ('mode' in outcome) setMode(outcome.mode ?? null);
    if ('selectedUnit' in outcome) setSelectedUnit(outcome.selectedUnit ?? null);
    if ('setupPick' in outcome) setSetupPick(outcome.setupPick ?? null);
    if ('hint' in outcome) setHint(outcome.hint ?? null);
    if (outcome.midway) setMidway(outcome.midway);
  };
  const input = { mode, selectedUnit, setupPick };
  // The board and the panels are memoised: they get callbacks that never
  // change and always act on the latest state, so a render that changes
  // nothing they show does not redraw them.
  const board = useStableCallbacks({
    vertex: (id: string) => boardLive && apply(onVertexClick(state, input, id, ask)),
    edge: (id: string) => boardLive && apply(onEdgeClick(state, input, id, ask, sea)),
    unit: (id: string) => boardLive && apply(onUnitClick(state, input, id)),
    hex: (id: string) => boardLive && apply(onHexClick(state, id, ask)),
  });
  const panel = useStableCallbacks({
    roll: () => onAction('rollDice', {}),
    buyDev: () => onAction('buyDevCard', {}),
    playGuard: () => onAction('playGuard', {}),
    trade: () => setBankOpen(true),
    playerTrade: () => setProposeOpen(true),
    endTurn: () => {
      onAction('endTurn', {});
      setMode(null);
      setSelectedUnit(null);
    },
    chooseBandit: () => onAction('chooseBandit', {}),
    choosePirate: () => onAction('choosePirate', {}),
    sendBanditToFog: () => onAction('sendBanditToFog', {}),
    sendPirateToFog: () => onAction('sendPirateToFog', {}),
    confirmSetup: () => apply(confirmSetupPick(setupPick)),
    clearSetup: () => setSetupPick(null),
    buyImprovement: (trackId: string) => onAction('buyImprovement', { trackId }),
    tradeFish: (benefitType: string) => onAction('tradeFish', { benefitType }),
    tradeFishResource: () => setFishOpen(true),
    playProgress: (cardIndex: number) => onAction('playProgressCard', { cardIndex }),
    buyRailroad: () => {
      onAction('buyRailroad', {});
      setMode('road');
    },
    playAction: (cardType: string) => {
      onAction('playActionCard', { cardType });
      if (cardType === 'trailblaze') setMode('road');
    },
  });

  const prompts = owedPrompts(state, mayActFor);
  const promptShown = prompts.length > 0 || fishOpen;
  const resources = activeResources(state);

  // The battle window opens once per battle, as the preferences say.
  useEffect(() => {
    const record = state.lastBattle;
    if (!record || record.id === lastBattleId.current) return;
    lastBattleId.current = record.id;
    if (hidesEnemy && fogViewer !== null) {
      const involved = record.attackerId === fogViewer || record.defenderId === fogViewer;
      const seen = record.targetVertex ? ask([['isVertexVisible', fogViewer, record.targetVertex]])[0] !== false : false;
      if (!involved && !seen) {
        setBattle(null);
        return;
      }
    }
    setBattle(battlePrefs[battleKind(record, state.players)] ? record : null);
  }, [state.lastBattle, state.players, battlePrefs, fogViewer, hidesEnemy, ask]);

  // The players pane's place on screen, for the copy that floats over prompts.
  const playersPane = useRef<HTMLDivElement>(null);
  const [paneRect, setPaneRect] = useState<Rect | null>(null);
  const measuredRect = useRef<Rect | null>(null);
  useLayoutEffect(() => {
    // Only a moved or resized pane is news: an equal rectangle would redraw
    // the whole screen again after every new state.
    const measure = () => {
      const box = playersPane.current?.getBoundingClientRect();
      if (!box || box.width < 4 || box.height < 4) return;
      const rect = { left: Math.round(box.left), top: Math.round(box.top), width: Math.round(box.width), height: Math.round(box.height) };
      const last = measuredRect.current;
      if (last && last.left === rect.left && last.top === rect.top && last.width === rect.width && last.height === rect.height) return;
      measuredRect.current = rect;
      setPaneRect(rect);
    };
    measure();
    return watchSize(playersPane.current, measure);
  }, [state, fitCounter, wide, shortLandscape, layout, fishOpen]);

  const changeLayout = (next: PlayLayout) => {
    setLayout(next);
    savePlayLayout(next);
    setFitCounter((n) => n + 1);
  };
  const openLoad = () => {
    props.onListSaves?.().then(setLoadList, noop);
  };
  const destroySave = (save: MatchRecord) => {
    const ask = props.confirm ?? ((text: string) => window.confirm(text));
    if (!ask(destroyQuestion(save))) return;
    props.onDestroySave?.(save).then((ok) => {
      if (ok) openLoad();
    }, noop);
  };

  // The pane beneath the open log window keeps its controls out from under
  // it: room on its right, or room at its bottom (for the actions, room to
  // scroll their last controls up past the window).
  const logRoom = logOpen ? logWindowRoom(layout, wide) : null;
  const roomSide = (pane: Pane) => (logRoom?.pane === pane ? logRoom.side : null);
  const roomRight = (pane: Pane) => (roomSide(pane) === 'right' ? { paddingRight: LOG_ROOM_RIGHT } : undefined);

  const panes: Record<Pane, ReactNode> = {
    players: (
      <div
        ref={playersPane}
        className="h-full min-h-0 overflow-hidden p-1"
        style={{
          ...roomRight('players'),
          ...(roomSide('players') === 'bottom' ? { paddingBottom: LOG_ROOM_BOTTOM } : undefined),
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
        {battlesOpen && (
          <BattlePrefsMenu
            prefs={battlePrefs}
            onClose={() => setBattlesOpen(false)}
            onChange={(next) => {
              setBattlePrefs(next);
              saveBattleShowPrefs(next);
            }}
          />
        )}
      </div>
    ),
    actions: (
      <div
        className="flex h-full min-h-0 flex-col gap-2 overflow-y-auto p-1"
        style={roomRight('actions')}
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
          <ActionCardHand
            state={state}
            playerId={viewerPlayerId ?? state.currentPlayer}
            onPlayAction={panel.playAction}
          />
        )}
        {roomSide('actions') === 'bottom' && <div className="shrink-0" style={{ minHeight: LOG_ROOM_BOTTOM }} aria-hidden />}
      </div>
    ),
  };

  const grid = (() => {
    if (!wide) {
      return (
        <div className="grid h-full min-h-0" style={{ gridTemplateRows: '42% 28% 30%' }}>
          {panes.board}
          {panes.players}
          {panes.actions}
        </div>
      );
    }
    if (layout.arrangement === 'boardTop') {
      const [left, right] = panelPanes(layout);
      return (
        <div className="grid h-full min-h-0" style={{ gridTemplateRows: 'minmax(0,1.35fr) minmax(0,1fr)' }}>
          {panes.board}
          <div className="grid min-h-0 grid-cols-2">
            {panes[left]}
            {panes[right]}
          </div>
        </div>
      );
    }
    return (
      <div className="grid h-full min-h-0" style={{ gridTemplateColumns: playLayoutColumns(layout) }}>
        {columnPanes(layout).map((pane) => (
          <div key={pane} className="min-h-0">
            {panes[pane]}
          </div>
        ))}
      </div>
    );
  })();

  const trade = state.pendingTrade;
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
              logOpen={logOpen}
              onLog={() => setLogOpen((o) => !o)}
              battlesOpen={battlesOpen}
              onBattles={() => setBattlesOpen((o) => !o)}
              onRules={() => setRulesOpen(true)}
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
              >
                {grid}
              </FitToScreen>
            </div>
          </div>
        </TwoFingerScroll>
      </div>

      {bankOpen && current && (
        <BankTradeDialog
          resources={current.resources}
          ratios={bankRates(state, state.currentPlayer, resources)}
          resourceList={resources}
          onClose={() => setBankOpen(false)}
          onTrade={(give, get) => {
            onAction('bankTrade', { give, get });
            setBankOpen(false);
          }}
        />
      )}
      {proposeOpen && !trade && current && (
        <ProposeTradeDialog
          resources={current.resources}
          resourceList={resources}
          onClose={() => setProposeOpen(false)}
          onPropose={(give: ResourceCounts, get: ResourceCounts) => {
            onAction('proposeTrade', { give, get });
            setProposeOpen(false);
          }}
        />
      )}
      {prompts.map((prompt) => {
        switch (prompt.kind) {
          case 'tradeResponse':
            return (
              <TradeResponseDialog
                key="trade"
                trade={trade!}
                responder={state.players[prompt.responder]}
                onRespond={(accept) => onAction('respondTrade', { accept })}
              />
            );
          case 'discard':
            return (
              <DiscardDialog
                key={`discard-${prompt.player}`}
                player={state.players[prompt.player]}
                amount={prompt.amount}
                state={state}
                onDiscard={(picked) => onAction('discardCards', { playerId: prompt.player, resources: picked })}
              />
            );
          case 'steal':
            return (
              <StealTargetDialog
                key="steal"
                targets={prompt.targets}
                players={state.players}
                onChoose={(targetId) => onAction('chooseBanditTarget', { targetId })}
                onSkip={() => onAction('chooseBanditTarget', { targetId: 'skip' })}
              />
            );
          case 'gold':
            return (
              <ResourceChooser
                key={`gold-${prompt.player}`}
                player={state.players[prompt.player]}
                state={state}
                onChoose={(resource) => onAction('resolveGoldChoice', { playerId: prompt.player, resource })}
              />
            );
          case 'pick': {
            const text = pickPromptText(state.pendingPick!.kind, state.pendingPick!.remaining);
            return (
              <ResourceChooser
                key="pick"
                player={current}
                state={state}
                title={text.title}
                subtitle={text.subtitle}
                onChoose={(resource) => onAction('resolveActionPick', { resource })}
              />
            );
          }
        }
      })}
      {fishOpen && (
        <FishTradePrompt
          resources={resources}
          onCancel={() => setFishOpen(false)}
          onChoose={(resource) => {
            onAction('tradeFishForResource', { resource });
            setFishOpen(false);
          }}
        />
      )}
      {midway && (
        <EnemyMidwayDialog
          onConquer={() => {
            onAction('conquerEnemyMidway', midway);
            setMidway(null);
            setSelectedUnit(null);
            setMode(null);
          }}
          onDestroy={() => {
            onAction('destroyEnemyMidway', midway);
            setMidway(null);
            setSelectedUnit(null);
            setMode(null);
          }}
          onCancel={() => setMidway(null)}
        />
      )}
      {floatingPlayers}
      {logOpen && <GameLogWindow lines={visibleLogLines(state.log, hidesEnemy && fogViewer !== null, viewerName)} onClose={() => setLogOpen(false)} />}
      {battle && props.renderBattle?.(battle, () => setBattle(null))}
      {rulesOpen && props.renderRules?.(state.expansion || 'base', () => setRulesOpen(false))}
      {loadList && (
        <LoadGameDialog
          saves={loadList}
          onCancel={() => setLoadList(null)}
          onDestroy={destroySave}
          onLoad={(save) => {
            setLoadList(null);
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
