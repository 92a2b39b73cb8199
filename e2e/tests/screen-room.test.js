import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  callCommand,
  createPlayer,
  editSavedGame,
  ensurePlayer,
  keepPicture,
  logIn,
  makeSandbox,
  openProgram,
  reloadToLogin,
  waitText as harnessWaitText,
} from '../harness.js';
import { playToBuild } from '../expansionPlay.js';
import { readScreen } from '../person.js';
import { chooseLayout as chooseLayoutIn, LAYOUTS, layoutName } from '../playLayouts.js';

// What a new player meets on the play screen at the window's own size: the
// notice line never covers a control, the game log window never hides the
// turn panel, and every layout keeps every player's name readable.
const sandbox = makeSandbox('screen-room');

// Whether a click at the middle of the element reaches it, after it has
// been scrolled as far up its column as a person could scroll it.
function reachable(element) {
  element.scrollIntoView({ block: 'start' });
  const box = element.getBoundingClientRect();
  const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  return box.width > 0 && !!hit && (hit === element || element.contains(hit));
}

// The players pane as drawn: each card whole inside the pane, each name
// shown in full, and the cost chips of the turn panel each unbroken inside
// their buttons.
function readLayout() {
  const pane = document.querySelector('[data-testid="players-pane"]').getBoundingClientRect();
  const cards = [...document.querySelectorAll('[data-testid="players-pane"] [data-testid^="player-card-"]')].map((card) => {
    const name = card.querySelector('[data-player-name]');
    const box = card.getBoundingClientRect();
    return {
      name: name.textContent,
      cut: name.scrollWidth > name.clientWidth + 0.5,
      whole: box.top >= pane.top - 0.5 && box.bottom <= pane.bottom + 0.5 && box.left >= pane.left - 0.5 && box.right <= pane.right + 0.5,
    };
  });
  const chips = [...document.querySelectorAll('[data-testid="action-panel"] [data-testid="cost-chip"]')].map((chip) => {
    const button = chip.closest('button').getBoundingClientRect();
    const box = chip.getBoundingClientRect();
    return {
      button: chip.closest('button').textContent,
      broken: [...chip.querySelectorAll('[data-cost-entry]')].some((entry) => entry.getClientRects().length !== 1),
      inside: box.left >= button.left - 0.5 && box.right <= button.right + 0.5,
    };
  });
  return { cards, chips };
}

// Where the play screen keeps its layout, read from the frontend's one constant.
const LAYOUT_KEY = readFileSync(new URL('../../web/src/app/play/playPrefs.ts', import.meta.url), 'utf8').match(/LAYOUT_KEY = '([^']+)'/)[1];
const NOA = { name: 'e2e-noa', password: 'room pass', first: 'Noa', last: 'Reed' };
// The saved game the later cases continue: the person's turn to build with
// a card to play.
const CARD_TURN = 'Room test';

describe('room for every control on the play screen', () => {
  let program;
  let browser;

  const waitText = (text) => harnessWaitText(browser, text);
  const header = (label) => browser.$(`//*[@data-testid="play-header"]//button[normalize-space()="${label}"]`);
  const noticeShown = (text) => browser.$(`//*[@data-testid="notice-bar"][contains(normalize-space(), "${text}")]`).waitForExist({ timeout: 10000 });
  // Clicks an element only after checking that nothing lies over it.
  const clickReachable = async (element, what) => {
    assert.ok(await browser.execute(reachable, element), `${what} can be clicked`);
    await element.click();
  };
  const saveFromDialog = async (name, button) => {
    const field = await browser.$('input[placeholder="e.g. Friday Empires"]');
    await field.waitForExist({ timeout: 5000 });
    await field.setValue(name);
    await browser.$(`//*[@role="dialog"]//button[normalize-space()="${button}"]`).click();
  };
  const store = async (path, body) => {
    const outcome = await callCommand(browser, 'db_request', { path, body });
    assert.equal(outcome.rejected, undefined, outcome.rejected);
    return outcome.resolved;
  };
  const chooseLayout = (layout) => chooseLayoutIn(browser, layout);

  // Every case starts on the login screen of a fresh page, the play screen
  // in its first layout.
  const freshLogin = async () => {
    await browser.execute((key) => localStorage.removeItem(key), LAYOUT_KEY);
    await reloadToLogin(browser);
  };
  const newGameOnSmall = async (beforeStart = async () => {}) => {
    await browser.$('button=This device').click();
    await browser.$('button=New game').click();
    await browser.$('button*=Small').click();
    await beforeStart();
    await browser.$('button=Start Game').click();
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 10000 });
  };

  // Noa's turn to build with a playable card, continued from the home
  // screen. The first time, the game is played through the screen to that
  // turn and saved from the header; the card and the resources for every
  // build button are then put into the save, as only the dice and the deck
  // deal them. Answers the players' names.
  const openCardTurn = async () => {
    await freshLogin();
    await ensurePlayer(browser, NOA);
    await logIn(browser, NOA);
    const { userid } = (await store('/users/login', { name: NOA.name, password: NOA.password })).user;
    const saved = (await store('/matches/open', { userid })).find((save) => save.title === CARD_TURN);
    if (saved) {
      await browser.$('button=This device').click();
      await browser.$(`//button[span[normalize-space()="${CARD_TURN}"]]`).click();
      await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 10000 });
      const state = typeof saved.state === 'string' ? JSON.parse(saved.state) : saved.state;
      return state.players.map((p) => p.name);
    }
    await newGameOnSmall();
    await playToBuild(browser);
    await (await header('Save')).click();
    await saveFromDialog(CARD_TURN, 'Save');
    await noticeShown(`Saved “${CARD_TURN}”.`);
    const state = await editSavedGame(browser, {
      userid,
      title: CARD_TURN,
      edit: (state) => {
        const person = state.players.find((p) => !p.isBot);
        Object.assign(person, {
          resources: { wood: 4, brick: 4, sheep: 4, grain: 4, ore: 4 },
          devCards: [{ type: 'bounty', canPlay: true, isNew: false }],
        });
      },
    });
    return state.players.map((p) => p.name);
  };

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
  });

  after(() => program?.close());

  it('starts a game on Small against three bots', async () => {
    await freshLogin();
    // Unchecked boxes on the login and set-up screens, kept for review.
    await keepPicture(program, 'login.png');
    await createPlayer(browser, NOA);
    await newGameOnSmall(() => keepPicture(program, 'setup.png'));
    assert.equal((await browser.execute(readScreen)).players.length, 4, 'the person and three bots');
  });

  it('keeps the header clickable while the saved notice is shown', async () => {
    await freshLogin();
    await ensurePlayer(browser, NOA);
    await logIn(browser, NOA);
    await newGameOnSmall();
    await (await header('Save')).click();
    await saveFromDialog('Header test', 'Save');
    await noticeShown('Saved “Header test”.');
    await keepPicture(program, 'notice-over-play.png');

    for (const label of ['Wireframe', '📜 Log']) {
      const button = await header(label);
      await clickReachable(button, label);
      assert.equal(await button.getAttribute('aria-pressed'), 'true', `${label} took the click`);
      await button.click();
    }
    await clickReachable(await browser.$('[data-testid="play-header"] [data-testid="build-stamp"]'), 'the build stamp');
    await clickReachable(await browser.$('select[title="Landscape arrangement"]'), 'the layout choice');
  });

  it('loads a turn of the person with a playable card in hand', async () => {
    await openCardTurn();
    await browser.$('//*[@data-testid="action-panel"]//button[contains(normalize-space(), "Town")]').waitForExist({ timeout: 10000 });
    await browser.$('button=Play Bounty').waitForExist({ timeout: 10000 });
  });

  it('shows every player in full and every cost unbroken in each layout', async () => {
    const players = await openCardTurn();
    for (const layout of LAYOUTS) {
      await chooseLayout(layout);
      const name = layoutName(layout);
      const { cards, chips } = await browser.execute(readLayout);
      assert.deepEqual(cards.map((card) => card.name).sort(), [...players].sort(), name);
      for (const card of cards) {
        assert.ok(!card.cut, `${name}: the name ${card.name} is cut`);
        assert.ok(card.whole, `${name}: the card of ${card.name} is cut off`);
      }
      assert.equal(chips.length, 4, `${name}: the build buttons show their costs`);
      for (const chip of chips) {
        assert.ok(!chip.broken, `${name}: a cost of ${chip.button} breaks inside an entry`);
        assert.ok(chip.inside, `${name}: the cost of ${chip.button} runs out of its button`);
      }
      await keepPicture(program, `layout-${name}.png`);
    }
  });

  it('lets the card be played with the game log open, in a narrow column too', async () => {
    await openCardTurn();
    await (await header('📜 Log')).click();
    await browser.$('[data-testid="game-log"]').waitForExist({ timeout: 5000 });
    // A layout change draws the panes anew: the button is looked up each time.
    const play = () => browser.$('button=Play Bounty');
    for (const sideWidth of ['narrow', 'normal']) {
      await chooseLayout({ arrangement: 'columns', columnOrder: 'pba', sideWidth });
      assert.ok(await browser.execute(reachable, await play()), `Play Bounty can be reached with ${sideWidth} sides`);
      await keepPicture(program, `log-open-${sideWidth}-sides.png`);
    }
    await clickReachable(await play(), 'Play Bounty');
    await waitText('🎁 Bounty');
  });

  it('keeps the home screen clickable while the notice of Save and quit is shown', async () => {
    await openCardTurn();
    await (await header('Quit')).click();
    await saveFromDialog(CARD_TURN, 'Save and quit');
    await noticeShown(`Saved “${CARD_TURN}”.`);
    await waitText('Hello, e2e-noa');
    await keepPicture(program, 'notice-over-home.png');

    assert.ok(await browser.execute(reachable, await browser.$('h1=Hello, e2e-noa')), 'the greeting is not covered');
    await clickReachable(await browser.$('button=← Back'), 'Back');
    await browser.$('button=This device').click();
    await waitText('Hello, e2e-noa');
    await clickReachable(await browser.$('button=Log out'), 'Log out');
    await browser.$('button=Enter').waitForExist({ timeout: 5000 });
  });
});
