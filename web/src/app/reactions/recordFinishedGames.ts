import type { DbReply, StatsDelta } from '../../db/DbClient';
import { errorText } from '../../db/transport';
import type { ObservableState, Reaction } from '../observableState';
import type { ControllerState } from '../controllerState';

export interface ResultStore {
  recordFinishedMatch(userid: number, gameId: string, statsDelta: StatsDelta): Promise<DbReply>;
}

// Records the result of a finished game once per match for the logged-in
// player, on the device that owns the game. The match counts as recorded
// only when the store confirmed it; a failure is shown and the next change
// of the game or the player tries again.
export class FinishedGameRecorder {
  private recordedMatch: string | null = null;
  private recordingMatch: string | null = null;
  private lastKey = '';

  constructor(
    private readonly controller: ObservableState<ControllerState>,
    private readonly store: ResultStore,
  ) {}

  readonly reaction: Reaction<ControllerState> = (next) => {
    const { game, session } = next;
    const key = [game?.state.phase, game?.state.brennixMatchId, game?.state.winner, session?.userid].join('|');
    if (key === this.lastKey) return;
    this.lastKey = key;
    void this.record();
  };

  private async record(): Promise<void> {
    const { game, session, room } = this.controller.get();
    const matchId = game?.state.brennixMatchId;
    if (!game || !session || !matchId || game.state.phase !== 'gameover' || room?.role === 'guest') return;
    if (matchId === this.recordedMatch || matchId === this.recordingMatch) return;
    this.recordingMatch = matchId;
    const players = game.state.players;
    const me = players.find((p) => p.brennixUserId === session.userid) ?? players.find((p) => !p.isBot);
    const won = game.state.winner != null && me !== undefined && game.state.winner === me.id;
    const delta: StatsDelta = {
      played: true,
      win: won,
      loss: !won,
      vsBots: players.some((p) => p.isBot),
      vsHumans: players.filter((p) => !p.isBot).length > 1,
    };
    let reply: DbReply | undefined;
    let failure: string | null;
    try {
      reply = await this.store.recordFinishedMatch(session.userid, matchId, delta);
      failure = reply?.ok ? null : reply?.error || 'The store did not accept it.';
    } catch (error) {
      failure = errorText(error);
    }
    this.recordingMatch = null;
    if (failure !== null) {
      this.controller.set({ notice: { tone: 'error', text: `The result of this game was not recorded: ${failure}` } });
      this.lastKey = '';
      return;
    }
    this.recordedMatch = matchId;
    const current = this.controller.get().session;
    if (reply?.user && current && current.userid === session.userid) {
      this.controller.set({ session: { ...current, ...reply.user, password: current.password } });
    }
  }
}
