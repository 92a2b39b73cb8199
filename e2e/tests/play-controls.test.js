import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createPlayer, keepPicture, makeSandbox, openProgram, painted } from '../harness.js';
import { dialogButton, fillHand, headerButton, restock, startGame } from '../expansionPlay.js';
import { chooseLayout as chooseLayoutIn, LAYOUTS, layoutName } from '../playLayouts.js';

// The play screen of a game with all five expansions in the window's own
// size (1280 × 800), as a host with a LAN room: in every layout, with the
// game log open, every button shows its whole label and takes a click at
// its middle; and a join request that arrives while a trade offer is open
// shows a popup above it whose buttons, like the offer's, can be clicked.
const sandbox = makeSandbox('play-controls');
const NOA = { name: 'e2e-noa', password: 'controls pass', first: 'Noa', last: 'Reed' };
const LAN = 'http://127.0.0.1:17422/brennix-lan';


// Every button on screen: whether its label runs out of it, and whether a
// click at its middle reaches it once its column is scrolled as far as a
// person could scroll it to bring the button up. Buttons that are not drawn
// are left out.
function walkButtons() {
  const label = (b) => (b.getAttribute('aria-label') || b.textContent || '').replace(/\s+/g, ' ').trim();
  const scroller = (element) => {
    for (let box = element.parentElement; box; box = box.parentElement) {
      const overflow = getComputedStyle(box).overflowY;
      if ((overflow === 'auto' || overflow === 'scroll') && box.scrollHeight > box.clientHeight) return box;
    }
    return null;
  };
  const faults = [];
  let walked = 0;
  for (const button of document.querySelectorAll('button')) {
    if (button.getClientRects().length === 0 || getComputedStyle(button).visibility === 'hidden') continue;
    walked += 1;
    if (button.scrollWidth > button.clientWidth) faults.push(`"${label(button)}" overflows (${button.scrollWidth} > ${button.clientWidth})`);
    const column = scroller(button);
    if (column) {
      // Screen pixels to the column's own (the play view may be scaled).
      const ratio = column.clientHeight / column.getBoundingClientRect().height;
      column.scrollTop += (button.getBoundingClientRect().top - column.getBoundingClientRect().top) * ratio;
    }
    const box = button.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    if (!hit || !(hit === button || button.contains(hit))) {
      const over = hit ? (hit.closest('[data-testid]')?.getAttribute('data-testid') ?? hit.tagName) : 'nothing';
      faults.push(`"${label(button)}" lies under ${over}`);
    }
    if (column) column.scrollTop = 0;
  }
  return { walked, faults };
}

async function lan(path, body) {
  const reply = await fetch(`${LAN}${path}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  return reply.json();
}

// A guest's event stream: `answer` settles with the first join result.
function guestStream(code, token) {
  const stop = new AbortController();
  const answer = (async () => {
    const reply = await fetch(`${LAN}/rooms/${code}/events?${new URLSearchParams({ token, role: 'guest' })}`, { signal: stop.signal });
    const decoder = new TextDecoder();
    let pending = '';
    for await (const chunk of reply.body) {
      pending += decoder.decode(chunk, { stream: true });
      for (let end; (end = pending.indexOf('\n\n')) >= 0; pending = pending.slice(end + 2)) {
        const lines = pending.slice(0, end).split('\n');
        if (lines.find((l) => l.startsWith('event:'))?.slice(6).trim() !== 'join-result') continue;
        const data = JSON.parse(lines.filter((l) => l.startsWith('data:')).map((l) => l.slice(5).trim()).join('\n'));
        return { ok: data.ok, error: data.error };
      }
    }
    throw new Error('the guest stream ended without an answer');
  })();
  return { answer, close: () => stop.abort() };
}

// The player cards that do not show whole: cut by their list (which would
// have to be scrolled) or by the window.
function cutCards() {
  const list = document.querySelector('[data-testid="players-pane"] [data-testid="player-list"]').getBoundingClientRect();
  const bottom = Math.min(list.bottom, window.innerHeight);
  return [...document.querySelectorAll('[data-testid="players-pane"] [data-testid^="player-card-"]')]
    .filter((card) => {
      const box = card.getBoundingClientRect();
      return box.top < list.top - 0.5 || box.bottom > bottom + 0.5 || box.left < list.left - 0.5 || box.right > list.right + 0.5;
    })
    .map((card) => card.querySelector('[data-player-name]').textContent);
}

// Whether a click at the middle of the element reaches it.
function hitsItself(element) {
  const box = element.getBoundingClientRect();
  const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  return !!hit && (hit === element || element.contains(hit));
}

describe('the controls of the play screen with all five expansions', () => {
  let program;
  let browser;
  let state;

  const chooseLayout = (layout) => chooseLayoutIn(browser, layout);

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
  });

  after(() => program?.close());

  it('hosts a game with all five expansions in the person’s build phase', async () => {
    await createPlayer(browser, { name: NOA.name, password: NOA.password, first: NOA.first, last: NOA.last });
    await startGame(browser, {
      modules: ['Empires'],
      before: () => browser.$('button=Turn on Empires + all modules').click(),
    });
    // The person's build step with goods for every section's buttons and a
    // card in hand; the game is then hosted in a LAN room from the home screen.
    state = await restock(browser, {
      player: NOA,
      title: 'Controls',
      edit: (s, me) => {
        Object.assign(s, { phase: 'build', currentPlayer: me.id, freeRoads: 0 });
        fillHand(me);
        for (const commodity of Object.keys(me.commodities ?? {})) me.commodities[commodity] = 4;
        me.fish = 8;
        me.devCards = [{ type: 'bounty', canPlay: true, isNew: false }];
      },
    });
    await headerButton(browser, 'Quit').click();
    await dialogButton(browser, 'Save and quit').click();
    await browser.$('button=← Back').click();
    await browser.$('button=WiFi').click();
    await browser.$('//button[.//span[normalize-space()="Controls"]]').click();
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 15000 });
    for (const section of ['waterSteam', 'empires', 'citiesGuards', 'fish'])
      await browser.$(`[data-testid="expansion-${section}"]`).waitForExist({ timeout: 10000 });
  });

  it('fits every label in its button, every player card in view and every button clear of the play screen’s windows, in each layout', async () => {
    // A notice above the play view takes its room from the panes, not from the window.
    await headerButton(browser, 'Save').click();
    await browser.$('//*[@data-testid="notice-bar"]//*[normalize-space()="Saved “Controls”."]').waitForExist({ timeout: 10000 });
    // Both windows of the play screen open.
    await headerButton(browser, '📜 Log').click();
    await browser.$('[data-testid="game-log"]').waitForExist({ timeout: 5000 });
    await headerButton(browser, '🎲 Battles').click();
    await browser.$('[data-testid="battle-prefs"]').waitForExist({ timeout: 5000 });
    const faults = [];
    for (const layout of LAYOUTS) {
      await chooseLayout(layout);
      await keepPicture(program, `controls-${layoutName(layout)}.png`);
      for (const name of await browser.execute(cutCards)) faults.push(`${layoutName(layout)}: the card of ${name} is cut`);
      const { walked, faults: found } = await browser.execute(walkButtons);
      assert.ok(walked > 30, `${layoutName(layout)}: the walk found the screen's buttons (${walked})`);
      faults.push(...found.map((fault) => `${layoutName(layout)}: ${fault}`));
    }
    await chooseLayout({ arrangement: 'columns', columnOrder: 'pba', sideWidth: 'normal' });
    await headerButton(browser, '📜 Log').click();
    await headerButton(browser, '🎲 Battles').click();
    assert.deepEqual(faults, []);
  });

  it('shows a join request above an open trade offer, each answerable', async () => {
    // A bot's offer to the person, as the bot would have made it.
    const me = state.players.find((p) => !p.isBot).id;
    const bot = state.players.find((p) => p.isBot).id;
    await restock(browser, {
      player: NOA,
      title: 'Controls',
      edit: (s) => {
        Object.assign(s, {
          currentPlayer: bot,
          pendingTrade: { proposer: bot, give: { wood: 1 }, get: { brick: 1 }, responders: [me], currentResponder: 0 },
        });
      },
    });
    const offerAccept = await browser.$('//*[@role="dialog"][.//h2[contains(normalize-space(), "a trade was offered")]]//button[normalize-space()="Accept"]');
    await offerAccept.waitForExist({ timeout: 10000 });

    const badge = await browser.$('button[title="Copy join info"]').getText();
    const code = badge.match(/WiFi · ([A-Z0-9]{4}) ·/)?.[1];
    assert.ok(code, `the room code in "${badge}"`);
    // A guest's join, posted to this program's LAN service as a guest's
    // program posts it, and the guest's event stream, which brings the
    // host's answer.
    const joined = await lan(`/rooms/${code}/join`, { name: 'e2e-bob', password: 'bob pass', firstName: 'Bob', lastName: 'Ray' });
    assert.equal(joined.ok, true, JSON.stringify(joined));
    const guest = guestStream(code, joined.guestToken);

    const popup = (answer) => browser.$(`//*[@role="dialog"][@aria-label="Join request"]//button[normalize-space()="${answer}"]`);
    await popup('Accept').waitForExist({ timeout: 10000 });
    await painted(browser);
    await keepPicture(program, 'controls-join-over-trade.png');
    for (const answer of ['Accept', 'Decline']) assert.ok(await browser.execute(hitsItself, await popup(answer)), `the popup's ${answer} takes a click`);
    assert.ok(await browser.execute(hitsItself, offerAccept), 'the offer’s Accept takes a click');

    await popup('Decline').click();
    try {
      assert.deepEqual(await guest.answer, { ok: false, error: 'Host declined.' });
    } finally {
      guest.close();
    }
    await popup('Accept').waitForExist({ reverse: true, timeout: 5000 });
    assert.ok(await offerAccept.isExisting(), 'the offer is still open');
  });
});
