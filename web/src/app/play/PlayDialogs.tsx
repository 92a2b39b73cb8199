import type { GameState } from '../../engine/gameState';
import { activeResources, bankRates } from '../../engine/play';
import { BankTradeDialog, ProposeTradeDialog, TradeResponseDialog } from '../../board/dialogs/TradeDialogs';
import { DiscardDialog } from '../../board/dialogs/DiscardDialog';
import { StealTargetDialog } from '../../board/dialogs/StealTargetDialog';
import { ResourceChooser } from '../../board/dialogs/ResourceChooser';
import type { Intent, PlayIntents } from './playIntents';
import { EnemyMidwayDialog, FishTradePrompt, pickPromptText, type Prompt } from './prompts';
import type { PlayWindows } from './usePlayWindows';

interface PlayDialogsProps {
  state: GameState;
  // The prompts the game owes this screen's players.
  prompts: Prompt[];
  windows: PlayWindows;
  intents: PlayIntents['dialog'];
  run: (intent: Intent) => void;
}

// The game's dialogs over the play screen: the trades this screen opened,
// the prompts the game owes its players, the fish trade and the choice at an
// enemy midway. Every answer goes through the intent table.
export function PlayDialogs({ state, prompts, windows, intents, run }: PlayDialogsProps) {
  const current = state.players[state.currentPlayer];
  const resources = activeResources(state);
  const trade = state.pendingTrade;
  const { open, midway } = windows;
  return (
    <>
      {open.bank && current && (
        <BankTradeDialog
          resources={current.resources}
          ratios={bankRates(state, state.currentPlayer, resources)}
          resourceList={resources}
          onClose={() => windows.hide('bank')}
          onTrade={(give, get) => run(intents.bankTrade(give, get))}
        />
      )}
      {open.propose && !trade && current && (
        <ProposeTradeDialog
          resources={current.resources}
          resourceList={resources}
          onClose={() => windows.hide('propose')}
          onPropose={(give, get) => run(intents.proposeTrade(give, get))}
        />
      )}
      {prompts.map((prompt) => {
        switch (prompt.kind) {
          case 'tradeResponse':
            return <TradeResponseDialog key="trade" trade={trade!} responder={state.players[prompt.responder]} onRespond={(accept) => run(intents.respondTrade(accept))} />;
          case 'discard':
            return (
              <DiscardDialog
                key={`discard-${prompt.player}`}
                player={state.players[prompt.player]}
                amount={prompt.amount}
                state={state}
                onDiscard={(picked) => run(intents.discard(prompt.player, picked))}
              />
            );
          case 'steal':
            return (
              <StealTargetDialog
                key="steal"
                targets={prompt.targets}
                players={state.players}
                onChoose={(targetId) => run(intents.steal(targetId))}
                onSkip={() => run(intents.steal('skip'))}
              />
            );
          case 'gold':
            return (
              <ResourceChooser
                key={`gold-${prompt.player}`}
                player={state.players[prompt.player]}
                state={state}
                onChoose={(resource) => run(intents.gold(prompt.player, resource))}
              />
            );
          case 'pick': {
            const text = pickPromptText(state.pendingPick!.kind, state.pendingPick!.remaining);
            return (
              <ResourceChooser key="pick" player={current} state={state} title={text.title} subtitle={text.subtitle} onChoose={(resource) => run(intents.pick(resource))} />
            );
          }
        }
      })}
      {open.fish && <FishTradePrompt resources={resources} onCancel={() => windows.hide('fish')} onChoose={(resource) => run(intents.fishResource(resource))} />}
      {midway && (
        <EnemyMidwayDialog
          onConquer={() => run(intents.conquerMidway(midway))}
          onDestroy={() => run(intents.destroyMidway(midway))}
          onCancel={() => windows.hide('midway')}
        />
      )}
    </>
  );
}
