// Where the screens built beside this folder plug in. Each placeholder has
// the props its real screen takes; replacing one is a change of import.
import type { ReactNode } from 'react';
import type { GameState as DrawnGameState } from '../engine/gameState';
import { GameSetup } from '../setup/GameSetup';
import { GameOverScreen } from './play/GameOverScreen';
import { SaveGameDialog } from './play/SaveDialogs';
import type { ControllerState, ControllerStore } from './controllerStore';
import { BuildStamp, quietButtonClass } from './ScreenFrame';

export interface GameSetupProps {
  onStart(players: unknown[], options: Record<string, unknown>): void;
  onBack(): void;
  room?: unknown;
}

export interface BoardEditorProps {
  radius: number;
  expansions: unknown;
  onComplete(customHexes: unknown, customPorts: unknown): void;
  onBack(): void;
}

export interface PlayScreenProps {
  state: ControllerState;
  controller: ControllerStore;
}

export interface GameOverScreenProps {
  game: ControllerState['game'];
  onPlayAgain(): void;
}

function Placeholder({ title, children, onBack }: { title: string; children?: ReactNode; onBack(): void }) {
  return (
    <main className="mx-auto flex min-h-screen max-w-2xl flex-col items-center justify-center gap-4 p-6" data-testid="placeholder-screen">
      <h1 className="text-2xl font-bold">{title}</h1>
      <BuildStamp />
      <p className="text-slate-400">This screen is not part of this build yet.</p>
      {children}
      <button type="button" className={quietButtonClass} onClick={onBack}>
        ← Back
      </button>
    </main>
  );
}

export function GameSetupView({ onStart, onBack }: GameSetupProps) {
  return <GameSetup onStart={(players, options) => onStart(players, options as unknown as Record<string, unknown>)} onBack={onBack} />;
}

export function BoardEditorView({ onBack }: BoardEditorProps) {
  return <Placeholder title="Board editor" onBack={onBack} />;
}

export function PlayScreenView({ state, controller }: PlayScreenProps) {
  const dialog = state.saveDialog;
  return (
    <Placeholder title="Game" onBack={controller.quit}>
      <p className="text-sm">Phase: {state.game?.state.phase}</p>
      {dialog && (
        <SaveGameDialog
          kind={dialog.kind}
          initialName={dialog.name}
          saves={dialog.saves}
          onSave={(name) => void controller.saveGame(name, dialog.kind === 'quit')}
          onQuitWithoutSaving={controller.leaveGame}
          onCancel={controller.closeSaveDialog}
        />
      )}
    </Placeholder>
  );
}

export function GameOverView({ game, onPlayAgain }: GameOverScreenProps) {
  return <GameOverScreen state={game!.state as unknown as DrawnGameState} onPlayAgain={onPlayAgain} />;
}
