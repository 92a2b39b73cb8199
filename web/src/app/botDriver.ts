import { realClock, type Clock } from '../platform/clock';
import type { BotEngine, Game } from './gameEngine';

// The pauses before a computer player's step shows, each counted from the
// last change of the game.
export const BOT_MOVE_MS = 750;
export const BOT_GOLD_MS = 550;
export const BOT_TRADE_ANSWER_MS = 900;
export const AUTO_DECLINE_MS = 600;

// What the driver watches: the game, whether this device owns it, and the
// battle window (a bot waits while a battle is shown).
export interface BotWatch {
  game: Game | null;
  owner: boolean;
  battleOpen: boolean;
}

type Watcher = 'turn' | 'gold' | 'trade';

const NO_BOT_TURN = new Set(['gameover', 'discard', 'choose_gold']);

// Computer players have no loop of their own: whenever the game changes, the
// driver decides each owed move at once and applies it after its pause,
// unless the game changes first. Every move is installed through `commit`.
export class BotDriver {
  private timers = new Map<Watcher, unknown>();
  private seen: BotWatch = { game: null, owner: false, battleOpen: false };

  constructor(
    private readonly bots: BotEngine,
    private readonly commit: (game: Game) => void,
    private readonly clock: Clock = realClock,
  ) {}

  // Called on every change of the controller; only a change of the game (or
  // of ownership) re-evaluates all watchers, the battle window only the turn.
  update(watch: BotWatch): void {
    const before = this.seen;
    this.seen = watch;
    const gameChanged =
      before.owner !== watch.owner ||
      (before.game === null) !== (watch.game === null) ||
      (watch.game !== null && before.game!.revision !== watch.game.revision);
    if (gameChanged) {
      this.runBotTurn();
      this.runBotGoldChoice();
      this.autoAnswerTrade();
    } else if (before.battleOpen !== watch.battleOpen) {
      this.runBotTurn();
    }
  }

  dispose(): void {
    for (const watcher of [...this.timers.keys()]) this.cancel(watcher);
  }

  pending(): Watcher[] {
    return [...this.timers.keys()];
  }

  private cancel(watcher: Watcher): void {
    const id = this.timers.get(watcher);
    if (id !== undefined) this.clock.clearTimeout(id);
    this.timers.delete(watcher);
  }

  private schedule(watcher: Watcher, ms: number, step: () => Game | null): void {
    this.timers.set(
      watcher,
      this.clock.setTimeout(() => {
        this.timers.delete(watcher);
        const next = step();
        if (next) this.commit(next);
      }, ms),
    );
  }

  private runBotTurn(): void {
    this.cancel('turn');
    const { game, owner, battleOpen } = this.seen;
    if (!game || !owner || battleOpen) return;
    const state = game.state;
    if (NO_BOT_TURN.has(state.phase) || state.pendingTrade || state.pendingGoldChoice) return;
    if (!state.players[state.currentPlayer]?.isBot) return;
    const command = this.bots.decide(game);
    if (!command) return;
    this.schedule('turn', BOT_MOVE_MS, () => this.bots.apply(game, command));
  }

  private runBotGoldChoice(): void {
    this.cancel('gold');
    const { game, owner } = this.seen;
    if (!game || !owner || game.state.phase !== 'choose_gold') return;
    const player = game.state.pendingGoldChoice?.queue?.[0];
    if (player === undefined || !game.state.players[player]?.isBot) return;
    const resource = this.bots.goldPick(game, player);
    if (!resource) return;
    this.schedule('gold', BOT_GOLD_MS, () => this.bots.resolveGold(game, player, resource));
  }

  private autoAnswerTrade(): void {
    this.cancel('trade');
    const { game, owner } = this.seen;
    const trade = game?.state.pendingTrade;
    if (!game || !owner || !trade) return;
    const responder = game.state.players[trade.responders[trade.currentResponder]];
    if (!responder) return;
    if (responder.isBot) {
      const accept = this.bots.acceptsTrade(game, responder.id);
      if (accept === null) return;
      this.schedule('trade', BOT_TRADE_ANSWER_MS, () => this.bots.respondTrade(game, accept));
    } else if (this.bots.declinesUnasked(game)) {
      this.schedule('trade', AUTO_DECLINE_MS, () => this.bots.respondTrade(game, false));
    }
  }
}
