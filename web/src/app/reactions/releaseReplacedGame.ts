import type { Reaction } from '../observableState';
import type { ControllerState } from '../controllerState';
import type { GameEngine } from '../gameEngine';

// The controller owns its game's engine handle: a game that leaves the state
// (replaced by another handle, or gone) is released.
export function releaseReplacedGame(engine: Pick<GameEngine, 'release'>): Reaction<ControllerState> {
  return (next, before) => {
    if (before.game && before.game.handle !== next.game?.handle) engine.release(before.game);
  };
}
