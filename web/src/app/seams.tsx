// The screens of the other folders wired to the controller: each view
// hands its screen the controller's state and turns the screen's intents
// into the controller's operations.
import { useEffect, type ReactNode } from 'react';
import type { BattleRecord, PlayerId } from '../engine/gameState';
import { BoardEditor, type BoardEditorProps } from '../editor/BoardEditor';
import { RulesWindow } from '../rules/RulesWindow';
import { GameSetup } from '../setup/GameSetup';
import type { Seat } from '../setup/seats';
import type { SetupLanProps } from '../setup/setupLan';
import type { RoomSession } from './lanRoom';
import { BattleModal } from '../board/BattleModal';
import { GameOverScreen } from './play/GameOverScreen';
import { PlayScreen } from './play/PlayScreen';
import type { ControllerStore } from './controllerStore';
import { mayActFor, viewerPlayer, type ControllerState } from './controllerState';

export interface GameSetupProps {
  onStart(players: unknown[], options: Record<string, unknown>): void;
  onBack(): void;
  room?: RoomSession | null;
  onSeatsChange?(seats: Seat[]): void;
  onSync?(lobby: { options: Record<string, unknown>; seats: Seat[] }): void;
}

export interface PlayScreenViewProps {
  state: ControllerState;
  controller: ControllerStore;
  notice?: ReactNode;
}

export interface GameOverScreenProps {
  game: ControllerState['game'];
  onPlayAgain(): void;
}

export function GameSetupView({ onStart, onBack, room, onSeatsChange, onSync }: GameSetupProps) {
  const lan: SetupLanProps | undefined = room
    ? {
        role: room.role,
        code: room.code,
        roomName: room.roomName,
        addresses: room.addresses,
        port: room.port,
        seats: room.seats,
        forcedOptions: room.role === 'guest' ? (room.options ?? null) : null,
        onSeatsChange: room.role === 'host' ? onSeatsChange : undefined,
        onSync: room.role === 'host' ? onSync : undefined,
      }
    : undefined;
  return <GameSetup onStart={(players, options) => onStart(players, options as unknown as Record<string, unknown>)} onBack={onBack} lan={lan} />;
}

export function BoardEditorView(props: BoardEditorProps) {
  return <BoardEditor {...props} />;
}

// While a battle is on screen the controller knows it, so the bot whose
// turn it is waits until the window closes.
function BattleWindowView({ battle, controller, onClose }: { battle: BattleRecord; controller: ControllerStore; onClose(): void }) {
  useEffect(() => {
    controller.openBattle(battle);
    return () => controller.closeBattle();
  }, [battle, controller]);
  return <BattleModal battle={battle} onClose={onClose} />;
}

// The play screen, wired to the controller: the game flows in, intents flow
// back through the controller's operations. The screen's own state (build
// mode, set-up pick, windows) stays inside it.
export function PlayScreenView({ state, controller, notice }: PlayScreenViewProps) {
  const game = state.game!.state;
  const viewer = viewerPlayer(state);
  const room = state.room;
  const dialog = state.saveDialog;
  return (
    <PlayScreen
      state={game}
      viewerPlayerId={viewer}
      mayActFor={(player: PlayerId) => mayActFor(game, viewer, player)}
      onAction={controller.dispatchAction}
      playMode={state.mode ?? 'device'}
      isGuest={room?.role === 'guest'}
      sessionName={state.session?.name ?? ''}
      lan={room ? { code: room.code, addresses: room.addresses, port: room.port } : null}
      notice={notice}
      onSave={() => void controller.requestSave('stay')}
      onQuit={controller.quit}
      onResign={controller.resign}
      onListSaves={controller.listSaves}
      onLoadSave={controller.loadSave}
      onDestroySave={controller.destroySave}
      saveDialog={dialog && { kind: dialog.kind, initialName: dialog.name, saves: dialog.saves }}
      onSaveDialogSave={(name, kind) => void controller.saveGame(name, kind === 'quit')}
      onSaveDialogCancel={controller.closeSaveDialog}
      onQuitWithoutSaving={controller.leaveGame}
      renderRules={(tab, onClose) => <RulesWindow defaultTab={tab} onClose={onClose} />}
      renderBattle={(battle, onClose) => <BattleWindowView battle={battle} controller={controller} onClose={onClose} />}
    />
  );
}

export function GameOverView({ game, onPlayAgain }: GameOverScreenProps) {
  return <GameOverScreen state={game!.state} onPlayAgain={onPlayAgain} />;
}
