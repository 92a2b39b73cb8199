import type { Reaction } from '../observableState';
import type { BotDriver } from '../botDriver';
import type { ControllerState } from '../controllerState';

// The bots play the game this device owns (every game but a LAN guest's
// mirror), and wait while a battle window is open.
export function driveBots(bots: BotDriver): Reaction<ControllerState> {
  return (next) => bots.update({ game: next.game, owner: next.room?.role !== 'guest', battleOpen: next.battle != null });
}
