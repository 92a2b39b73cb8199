import { useEffect, useState, useSyncExternalStore } from 'react';
import * as db from '../db/DbClient';
import type { ExpansionFlags } from '../engine/gameState';
import { ControllerStore, deriveScreen, seatedTowns, type ControllerDeps } from './controllerStore';
import { moduleEngine } from './gameEngine';
import { HomeScreen } from './HomeScreen';
import { JoinRequestPopup } from './JoinRequestPopup';
import { LoginScreen } from './LoginScreen';
import { ModeChooser } from './ModeChooser';
import { NoticeBar } from './NoticeBar';
import { BoardEditorView, GameOverView, GameSetupView, PlayScreenView } from './seams';

const defaultDeps: ControllerDeps = { engine: moduleEngine, store: db };

// The page's one top-level component: holds the controller for its life and
// draws the screen that the controller's state calls for. Tests may hand in
// a controller they drive themselves.
export function AppController({ deps = defaultDeps, controller: given }: { deps?: ControllerDeps; controller?: ControllerStore }) {
  const [controller] = useState(() => given ?? new ControllerStore(deps));
  const state = useSyncExternalStore(controller.subscribe, controller.getState);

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

  switch (deriveScreen(state)) {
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
