import { useEffect, useState, useSyncExternalStore } from 'react';
import * as db from '../db/DbClient';
import { engineLoaded, loadEngine } from '../engine/engine';
import type { ExpansionFlags } from '../engine/gameState';
import { ControllerStore, deriveScreen, seatedTowns, type ControllerDeps, type Screen } from './controllerStore';
import { moduleEngine } from './gameEngine';
import { HomeScreen } from './HomeScreen';
import { JoinRequestPopup } from './JoinRequestPopup';
import { LoginScreen } from './LoginScreen';
import { ModeChooser } from './ModeChooser';
import { NoticeBar } from './NoticeBar';
import { BoardEditorView, GameOverView, GameSetupView, PlayScreenView } from './seams';

const defaultDeps: ControllerDeps = { engine: moduleEngine, store: db };

// The log-in and mode screens ask the engine nothing, so they show while its
// WebAssembly still compiles; every later screen, or what it leads to, calls
// it and waits for it. A failure to load it is shown by the page (mountApp).
const drawnBeforeEngine: ReadonlySet<Screen> = new Set<Screen>(['login', 'mode']);

function useEngineLoaded(): boolean {
  const [ready, setReady] = useState(engineLoaded);
  useEffect(() => {
    if (ready) return;
    let mounted = true;
    loadEngine().then(
      () => mounted && setReady(true),
      () => undefined,
    );
    return () => {
      mounted = false;
    };
  }, [ready]);
  return ready;
}

// The page's one top-level component: holds the controller for its life and
// draws the screen that the controller's state calls for. Tests may hand in
// a controller they drive themselves.
export function AppController({ deps = defaultDeps, controller: given }: { deps?: ControllerDeps; controller?: ControllerStore }) {
  const [controller] = useState(() => given ?? new ControllerStore(deps));
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const engineReady = useEngineLoaded();

  useEffect(() => {
    controller.mount();
    return () => controller.dispose();
  }, [controller]);

  const popup = state.joinRequest && <JoinRequestPopup name={state.joinRequest.name} onAnswer={(accept) => void controller.answerJoinRequest(accept)} />;
  const notice = (
    <>
      <NoticeBar notice={state.notice} onDismiss={controller.dismissNotice} />
      {popup}
    </>
  );
  const session = state.session;

  const screen = deriveScreen(state);
  if (!engineReady && !drawnBeforeEngine.has(screen)) return null;
  switch (screen) {
    case 'login':
      return <LoginScreen onLoggedIn={controller.onLoggedIn} />;
    case 'mode':
      return (
        <ModeChooser
          user={session!}
          onLogout={controller.logout}
          onThisDevice={() => controller.chooseMode('device')}
          onWifi={() => controller.chooseMode('wifi')}
        />
      );
    case 'home':
      return (
        <>
          {notice}
          <HomeScreen
            key={session!.userid}
            user={session!}
            wifi={state.mode === 'wifi'}
            onBack={controller.backToModes}
            onLogout={controller.logout}
            onNewGame={controller.newGame}
            onContinue={controller.continueSave}
            onJoinLan={controller.joinRoom}
          />
        </>
      );
    case 'boardEditor':
      return (
        <BoardEditorView
          radius={state.customBoardStep!.radius}
          expansions={state.customBoardStep!.options.expansions as ExpansionFlags}
          seated={seatedTowns(state.customBoardStep!)}
          onComplete={controller.completeBoard}
          onBack={controller.boardEditorBack}
        />
      );
    case 'setup':
      return (
        <>
          {notice}
          <GameSetupView
            onStart={controller.startGame}
            onBack={controller.closeSetup}
            room={state.room}
            onSeatsChange={controller.changeSeats}
            onSync={controller.syncLobby}
          />
        </>
      );
    case 'gameOver':
      return (
        <>
          {notice}
          <GameOverView game={state.game} onPlayAgain={controller.quit} />
        </>
      );
    case 'play':
      return <PlayScreenView state={state} controller={controller} notice={notice} />;
  }
}
