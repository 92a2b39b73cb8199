// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { PlayerState } from '../../engine/gameState';
import { engineGame, withState } from '../testSupport';
import { DiscardDialog, discardNote } from './DiscardDialog';
import { ModalOverlay } from './ModalOverlay';
import { StealTargetDialog } from './StealTargetDialog';
import { BankTradeDialog, ProposeTradeDialog, TradeResponseDialog } from './TradeDialogs';

afterEach(cleanup);

const player = (id: number, resources: PlayerState['resources']): PlayerState => ({
  id,
  name: `P${id}`,
  color: '#dc2626',
  isBot: false,
  retired: false,
  brennixUserId: null,
  lanSeatId: null,
  botAggression: null,
  resources,
  devCards: [],
  guardsUsed: 0,
  pieces: { roads: 15, towns: 5, cities: 4, maritime: 0, guards: 0 },
  devPlayedThisTurn: false,
});
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const click = (name: string, times = 1) => {
  for (let i = 0; i < times; i++) fireEvent.click(button(name));
};

describe('BankTradeDialog', () => {
  it('disables every give button the hand cannot cover', () => {
    render(<BankTradeDialog resources={{ wood: 1, brick: 3 }} ratios={{ wood: 2, brick: 4, sheep: 4, grain: 4, ore: 4 }} onTrade={vi.fn()} onClose={vi.fn()} />);
    for (const r of ['wood', 'brick', 'sheep', 'grain', 'ore']) expect(button(`give ${r}`).disabled).toBe(true);
  });

  it('trades only two different resources and never receives what it gives', () => {
    const onTrade = vi.fn();
    render(<BankTradeDialog resources={{ wood: 4, ore: 4 }} ratios={{}} onTrade={onTrade} onClose={vi.fn()} />);
    click('receive ore');
    click('give ore');
    expect(button('receive ore').disabled).toBe(true);
    expect(button('Trade').disabled).toBe(true);
    click('give wood');
    click('Trade');
    expect(onTrade).toHaveBeenCalledWith('wood', 'ore');
  });

  it('closes on a click on the dimmed area but not inside the box', () => {
    const onClose = vi.fn();
    render(<BankTradeDialog resources={{}} ratios={{}} onTrade={vi.fn()} onClose={onClose} />);
    fireEvent.click(screen.getByText('Bank Trade'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('trade-dim'));
    expect(onClose).toHaveBeenCalled();
  });
});

describe('ProposeTradeDialog', () => {
  it('holds the offer to the hand and the wish to 4, and reports both sides', () => {
    const onPropose = vi.fn();
    render(<ProposeTradeDialog resources={{ wood: 2 }} onPropose={onPropose} onClose={vi.fn()} />);
    const give = screen.getByTestId('give-side');
    const want = screen.getByTestId('want-side');
    const more = (side: HTMLElement, r: string, times: number) => {
      for (let i = 0; i < times; i++) fireEvent.click(side.querySelector(`[aria-label="more ${r}"]`)!);
    };
    more(give, 'brick', 1);
    more(give, 'wood', 3);
    expect(button('Propose').disabled).toBe(true);
    more(want, 'wood', 6);
    click('Propose');
    expect(onPropose).toHaveBeenCalledWith({ wood: 2 }, { wood: 4 });
  });
});

describe('TradeResponseDialog', () => {
  it('lets a responder accept only what it can pay', () => {
    const onRespond = vi.fn();
    const trade = { proposer: 0, give: { wood: 1 }, get: { ore: 2 }, responders: [1], currentResponder: 0 };
    const { rerender } = render(<TradeResponseDialog trade={trade} responder={player(1, { ore: 1 })} onRespond={onRespond} />);
    expect(screen.getByText("You don't have enough resources to accept.")).toBeTruthy();
    expect(button('Accept').disabled).toBe(true);
    click('Decline');
    expect(onRespond).toHaveBeenLastCalledWith(false);
    rerender(<TradeResponseDialog trade={trade} responder={player(1, { ore: 2 })} onRespond={onRespond} />);
    click('Accept');
    expect(onRespond).toHaveBeenLastCalledWith(true);
  });
});

describe('DiscardDialog', () => {
  it('discards only the exact amount, reporting touched resources with zeros', () => {
    const onDiscard = vi.fn();
    render(<DiscardDialog player={player(0, { wood: 3, brick: 3, ore: 2 })} amount={4} onDiscard={onDiscard} />);
    click('more wood', 3);
    expect(button('Discard').disabled).toBe(true);
    click('more brick', 2);
    expect(screen.getByText('Selected: 5 / 4')).toBeTruthy();
    expect(button('Discard').disabled).toBe(true);
    click('less brick');
    click('less ore');
    click('Discard');
    expect(onDiscard).toHaveBeenCalledWith({ wood: 3, brick: 1, ore: 0 });
  });

  it.each([
    ['the discarding player rolled', 0, 'You rolled a 7 and have more than 7 cards. Choose 4 to discard.'],
    ['a bot rolled', 1, 'Bob rolled a 7 and you have more than 7 cards. Choose 4 to discard.'],
  ])('names who rolled the 7 when %s', async (_, roller, note) => {
    const state = withState(await engineGame(), (s) => void (s.currentPlayer = roller));
    render(<DiscardDialog player={state.players[0]} amount={4} onDiscard={vi.fn()} state={state} />);
    expect(screen.getByText(note)).toBeTruthy();
  });

  it('says "You rolled" when it is not told the game', () => {
    expect(discardNote(player(2, {}), 3)).toBe('You rolled a 7 and have more than 7 cards. Choose 3 to discard.');
  });
});

describe('StealTargetDialog', () => {
  it('cannot rob an empty hand and can always skip', () => {
    const onChoose = vi.fn();
    const onSkip = vi.fn();
    render(<StealTargetDialog targets={[1, 2]} players={[player(0, {}), player(1, { wood: 2 }), player(2, {})]} onChoose={onChoose} onSkip={onSkip} />);
    const [robbable, empty] = screen.getAllByRole('button').slice(0, 2) as HTMLButtonElement[];
    expect(empty.disabled).toBe(true);
    expect(empty.textContent).toContain('0 cards');
    fireEvent.click(robbable);
    expect(onChoose).toHaveBeenCalledWith(1);
    click('Skip — no steal');
    expect(onSkip).toHaveBeenCalled();
  });
});

describe('ModalOverlay', () => {
  it('lets the pointer through its dimmed area', () => {
    render(
      <ModalOverlay>
        <button type="button">Only way out</button>
      </ModalOverlay>,
    );
    expect(screen.getByTestId('modal-dim').style.pointerEvents).toBe('none');
    expect(screen.getByRole('dialog').style.pointerEvents).toBe('auto');
  });
});
