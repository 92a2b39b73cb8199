// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import type { GameState } from '../../engine/gameState';
import { BoardView } from '../../board/BoardView';
import { engineGame } from '../../board/testSupport';
import { FitToScreen } from './FitToScreen';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});

// A made-up layout: the view is 1000 × 600 px; the players list needs
// `needed` px of height and gets the content's height at the scale tried
// (600 / scale px). Every read of the list's size is one layout of the
// content, at the size the fit tried then.
const VIEW = { width: 1000, height: 600 };

interface Layout {
  transform: string;
  // The scale the content's parts see, and the one whose size is laid out.
  seen: string;
  tried: number;
}

function fakeLayout(needed: number) {
  // The list's two cards' heights.
  const list = { needed, cards: [100, 100] };
  const layouts: Layout[] = [];
  // Reads of the content's own size: each search for a scale starts with one.
  const contentReads = { count: 0 };
  const scaleOf = (inner: HTMLElement) => 100 / parseFloat(inner.style.width || '100');
  const inner = () => document.querySelector<HTMLElement>('[data-testid="whole"]')!.parentElement!;
  const size = (name: 'clientWidth' | 'clientHeight' | 'scrollWidth' | 'scrollHeight' | 'offsetWidth' | 'offsetHeight', read: (el: HTMLElement) => number) =>
    vi.spyOn(HTMLElement.prototype, name, 'get').mockImplementation(function (this: HTMLElement) {
      return read(this);
    });
  const isWhole = (el: HTMLElement) => el.dataset.testid === 'whole';
  const isOuter = (el: HTMLElement) => el.firstElementChild === inner();
  size('clientWidth', (el) => (isOuter(el) ? VIEW.width : 0));
  size('clientHeight', (el) => (isOuter(el) ? VIEW.height : isWhole(el) ? VIEW.height / scaleOf(inner()) : 0));
  size('scrollHeight', (el) => {
    if (!isWhole(el)) return 0;
    layouts.push({
      transform: inner().style.transform,
      seen: inner().style.getPropertyValue('--fit-scale'),
      tried: scaleOf(inner()),
    });
    return list.needed;
  });
  size('scrollWidth', (el) => {
    if (el === inner()) contentReads.count += 1;
    return 0;
  });
  size('offsetWidth', (el) => (el === inner() ? VIEW.width : 0));
  size('offsetHeight', (el) => (el === inner() ? VIEW.height : el.dataset.card ? list.cards[Number(el.dataset.card)] : 0));
  return { layouts, inner, list, contentReads };
}

// The ResizeObservers the fit starts, to report size changes by hand.
function fakeResizeObservers() {
  const observers: { report: (entries: unknown[]) => void; targets: Element[] }[] = [];
  vi.stubGlobal(
    'ResizeObserver',
    class {
      targets: Element[] = [];
      constructor(report: (entries: unknown[]) => void) {
        observers.push({ report, targets: this.targets });
      }
      observe(target: Element) {
        this.targets.push(target);
      }
      disconnect() {}
    },
  );
  // The observer of the list's items, told that they changed size.
  return () => {
    const items = observers.find((o) => o.targets.some((t) => t.parentElement?.dataset.testid === 'whole'))!;
    items.report(items.targets.map((target) => ({ target })));
  };
}

function drawFit(scaledRoom = false) {
  return render(
    <FitToScreen scaledRoom={scaledRoom}>
      <div data-fit-whole="" data-testid="whole">
        <div data-card="0" />
        <div data-card="1" />
      </div>
      <BoardView state={game} mode={null} selectedUnit={null} onVertexClick={() => {}} onEdgeClick={() => {}} onHexClick={() => {}} />
    </FitToScreen>,
  );
}

describe('FitToScreen', () => {
  beforeEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });
  afterEach(cleanup);

  it.each([
    ['content that fits at full size', 500, 1],
    ['a players list that needs a smaller view', 700, 600 / 700],
  ])('draws the largest scale at which the players list shows whole, %s', (_name, needed, scale) => {
    const { inner } = fakeLayout(needed);
    drawFit();
    const found = Number(inner().style.getPropertyValue('--fit-scale'));
    expect(Math.abs(found - scale)).toBeLessThan(0.011);
    expect(inner().style.transform).toBe(`scale(${found})`);
    // The board is left to lay itself out: the fit hides none of it.
    expect(document.querySelector<HTMLElement>('[data-fit-skip]')!.style.getPropertyValue('content-visibility')).toBe('');
  });

  it.each([
    ['no part sizes itself by the scale: the scale the parts see stays put', false],
    ['the log window’s room follows the scale: each size tried carries its scale', true],
  ])('draws only the scale it found, not each size it tried; %s', (_name, scaledRoom) => {
    const { layouts, inner } = fakeLayout(700);
    drawFit(scaledRoom);
    const first = inner().style.transform;
    const seen = inner().style.getPropertyValue('--fit-scale');
    layouts.length = 0;
    // A card of the list grew: the fit runs again from the scale it drew.
    window.dispatchEvent(new Event('resize'));
    expect(layouts.length).toBeGreaterThan(2);
    expect(new Set(layouts.map((l) => l.transform))).toEqual(new Set([first]));
    if (scaledRoom) expect(layouts.every((l) => Math.abs(Number(l.seen) - l.tried) < 1e-9)).toBe(true);
    else expect(new Set(layouts.map((l) => l.seen))).toEqual(new Set([seen]));
  });

  // `search`: none (the scale stays), down from the scale drawn (the list's
  // layout read, not the content's size), or whole (the content measured).
  it.each([
    ['a card that grew, in a list still shown whole, keeps the scale untried', [100, 140], 600, 'none'],
    ['the turn’s mark moving from one card to the next keeps the scale untried', [120, 80], 500, 'none'],
    ['a card that grew out of the view is fitted down from the scale drawn', [100, 140], 700, 'down'],
    ['a bot’s last line going with its turn (a card 5 px shorter) keeps the scale untried', [100, 95], 500, 'none'],
    ['a card that shrank fits again (a larger scale may fit now)', [100, 60], 500, 'whole'],
  ] as const)('%s', (_name, cards, needed, search) => {
    const report = fakeResizeObservers();
    const { list, contentReads, layouts, inner } = fakeLayout(500);
    drawFit();
    list.needed = needed;
    list.cards = [...cards];
    contentReads.count = 0;
    layouts.length = 0;
    report();
    expect(contentReads.count > 0).toBe(search === 'whole');
    if (search === 'down') {
      // The list read at the scale drawn, at the guess, and one per cent above it.
      expect(layouts.length).toBeLessThanOrEqual(4);
      const found = Number(inner().style.getPropertyValue('--fit-scale'));
      expect(found).toBeLessThanOrEqual(600 / 700);
      expect(found).toBeGreaterThan(600 / 700 - 0.011);
    }
    // At most the look whether the list still shows whole.
    if (search === 'none') expect(layouts.length).toBeLessThanOrEqual(1);
  });

  it('leaves a view folded to nothing as drawn when a card grows', () => {
    const report = fakeResizeObservers();
    const { list, layouts, inner } = fakeLayout(500);
    drawFit();
    const drawn = inner().style.transform;
    const view = { ...VIEW };
    Object.assign(VIEW, { width: 4, height: 4 });
    try {
      list.needed = 700;
      list.cards = [100, 140];
      layouts.length = 0;
      report();
    } finally {
      Object.assign(VIEW, view);
    }
    expect(inner().style.transform).toBe(drawn);
    expect(layouts.filter((l) => l.tried !== 1)).toEqual([]);
  });
});
