import { useEffect, useState, useSyncExternalStore } from 'react';
import * as db from '../db/DbClient';
import type { ExpansionFlags } from '../engine/gameState';
import { ControllerStore, seatedTowns, type ControllerDeps } from './controllerStore';
import { deriveScreen, type ControllerState, type Screen } from './controllerState';
import { moduleEngine } from './gameEngine';
import { laterPartsLoaded, laterScreens, whenLaterPartsLoaded } from './laterParts';
import { LoginScreen } from './LoginScreen';
import { ModeChooser } from './ModeChooser';
import { NoticeBar } from './NoticeBar';

const defaultDeps: ControllerDeps = { engine: moduleEngine, store: db };

// The log-in and mode screens ask the engine nothing, so they show while its
// WebAssembly still compiles; every later screen, or what it leads to, calls
// it and waits for it and for its own code (laterParts), which the page
// loads once the first screen is drawn. A failure to load them is shown by
// the page (mountApp).
const drawnBeforeEngine: ReadonlySet<Screen> = new Set<Screen>(['login', 'mode']);

function useLaterPartsLoaded(): boolean {
  const [ready, setReady] = useState(laterPartsLoaded);
  useEffect(() => {
    if (ready) return;
    let mounted = true;
    void whenLaterPartsLoaded().then(() => mounted && setReady(true));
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
  const laterReady = useLaterPartsLoaded();

  useEffect(() => {
    controller.mount();
    return () => controller.dispose();
  }, [controller]);

  const screen = deriveScreen(state);
  if (!laterReady && !drawnBeforeEngine.has(screen)) return null;
  switch (screen) {
    case 'login':
      return <LoginScreen onLoggedIn={controller.onLoggedIn} />;
    case 'mode':
      return (
        <ModeChooser
          user={state.session!}
          onLogout={controller.logout}
          onThisDevice={() => controller.chooseMode('device')}
          onWifi={() => controller.chooseMode('wifi')}
        />
      );
    default:
      return <LaterScreen screen={screen} state={state} controller={controller} />;
  }
}

// A screen after the mode choice, drawn once its code and the engine are
// loaded. A pending join request's popup is drawn after the screen, outside
// it, so that it stands above everything the screen opens.
function LaterScreen({ screen, state, controller }: { screen: Screen; state: ControllerState; controller: ControllerStore }) {
  const { JoinRequestPopup } = laterScreens();
  const request = screen === 'boardEditor' ? null : state.joinRequest;
  return (
    <>
      <ScreenOf screen={screen} state={state} controller={controller} />
      {request && <JoinRequestPopup name={request.name} onAnswer={(accept) => void controller.answerJoinRequest(accept)} />}
    </>
  );
}

function ScreenOf({ screen, state, controller }: { screen: Screen; state: ControllerState; controller: ControllerStore }) {
  const { BoardEditorView, GameOverView, GameSetupView, HomeScreen, PlayScreenView } = laterScreens();
  const notice = <NoticeBar notice={state.notice} onDismiss={controller.dismissNotice} />;
  const session = state.session;
  switch (screen) {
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
    default:
      return null;
  }
}
