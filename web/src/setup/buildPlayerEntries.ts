import type { PlayerEntry } from '../engine/gameOptions';
import { seatedSeats, type Seat } from './seats';
import { localPlayers, type SetupChoices } from './setupChoices';

// The players handed to game creation, in seat order. On this device the
// entries carry no account or seat id: the controller stamps the game with
// the logged-in player. On LAN every seated seat plays, a human whose guest
// is away included; open seats give no player.
export function buildPlayerEntries(choices: SetupChoices, lanSeats?: readonly Seat[]): PlayerEntry[] {
  if (lanSeats) return seatedSeats(lanSeats).map(lanEntry);
  return localPlayers(choices).map((player) =>
    player.isBot
      ? { name: player.name, isBot: true, color: player.color, botAggression: choices.botDoctrines[player.botIndex!] ?? null }
      : { name: player.name, isBot: false, color: player.color },
  );
}

function lanEntry(seat: Seat): PlayerEntry {
  const isBot = seat.kind === 'bot';
  return {
    name: seat.name,
    isBot,
    color: seat.color,
    brennixUserId: seat.userid,
    lanSeatId: seat.id,
    botAggression: isBot ? (seat.botAggression ?? null) : null,
  };
}
