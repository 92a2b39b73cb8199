import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createPlayer, keepPicture, makeSandbox, openProgram, painted, waitText as harnessWaitText } from '../harness.js';

// A custom board painted in the editor and played on, and the rules window
// opened from set-up and from play, in one program.
const sandbox = makeSandbox('editor');

// Each tile as the board draws it: its terrain fill and its number token.
function readTiles(selector) {
  const tiles = {};
  for (const tile of document.querySelectorAll(selector)) {
    const polygon = tile.querySelector('polygon');
    tiles[tile.getAttribute('data-hex')] = [polygon.getAttribute('fill'), tile.querySelector('[data-token]')?.getAttribute('data-token') ?? null];
  }
  return tiles;
}

describe('the board editor and the rules window', () => {
  let program;
  let browser;
  const waitText = (text) => harnessWaitText(browser, text);
  const press = (text) => browser.$(`//button[normalize-space()="${text}"]`).click();
  const rules = () => browser.$('[data-testid="rules-window"]');
  const openTab = () => browser.$('[data-testid="rules-window"] [role="tab"][aria-selected="true"]').getText();

  // Every tab once, then the window moved by its title bar.
  async function tourRulesWindow() {
    for (const label of ["Brenni's", 'Voyagers', 'Cities & Guards', 'Lakes & Markets', 'Empires', 'Water & Steam', 'Bots']) {
      await browser.$(`//*[@data-testid="rules-window"]//button[@role="tab"][normalize-space()="${label}"]`).click();
      assert.equal(await openTab(), label);
    }
    const before = await rules().getLocation();
    await browser
      .action('pointer')
      .move({ origin: await browser.$('[data-testid="rules-title-bar"]') })
      .down()
      .move({ origin: 'pointer', x: 60, y: 10, duration: 100 })
      .move({ origin: 'pointer', x: 60, y: 30, duration: 100 })
      .up()
      .perform();
    const moved = await rules().getLocation();
    assert.deepEqual([Math.round(moved.x - before.x), Math.round(moved.y - before.y)], [120, 40]);
  }

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
    await createPlayer(browser, { name: 'e2e-ida', password: 'editor pass', first: 'Ida', last: 'Lund' });
    await press('This device');
    await press('New game');
    await browser.$('button=Start Game').waitForExist({ timeout: 10000 });
  });

  after(() => program?.close());

  it('opens the rules window from set-up on the Bots tab, moves it and closes it with Escape', async () => {
    await press('How bots think');
    await rules().waitForExist({ timeout: 5000 });
    assert.equal(await openTab(), 'Bots');
    await tourRulesWindow();
    await keepPicture(program, 'rules-window.png');
    await browser.keys('Escape');
    await rules().waitForExist({ reverse: true, timeout: 5000 });
  });

  it('plays a game on exactly the painted tiles and the harbour placed', async () => {
    await browser.$('//button[.//span[normalize-space()="Design every hex"]]').click();
    await press('Design Board →');
    await waitText('🛠️ Board Editor');

    const clickHex = (id) => browser.$(`[data-editor-hex="${id}"] polygon`).click();
    await clickHex('0,0');
    await waitText('Selected hex 0,0');
    await press('⛰️ ore');
    await press('8');
    await clickHex('1,0');
    await press('🌾 grain');
    await press('3');
    await press('Shape');
    await clickHex('-2,2');
    await waitText('Hexes in board: 18 / 19');
    await press('Harbors');
    await press('2:1 🐑');
    const corner = await browser.execute(() => {
      const rim = [...document.querySelectorAll('[data-editor-vertex]')].find((g) => g.querySelector('line'));
      return rim.getAttribute('data-editor-vertex');
    });
    await browser.$(`[data-editor-vertex="${corner}"] circle`).click();
    await browser.$(`[data-editor-vertex="${corner}"][data-harbor="2:sheep"]`).waitForExist({ timeout: 5000 });
    assert.equal(await browser.$('[data-fallen]').isExisting(), false);

    const drawn = await browser.execute(readTiles, '[data-editor-hex][data-active="true"] [data-hex]');
    assert.equal(Object.keys(drawn).length, 18);
    assert.deepEqual(drawn['0,0'], ['url(#grad-ore)', '8']);
    assert.deepEqual(drawn['1,0'], ['url(#grad-grain)', '3']);
    await keepPicture(program, 'board-editor.png');

    await press('Start Game');
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 10000 });
    await painted(browser);
    assert.deepEqual(await browser.execute(readTiles, '[data-layer="tiles"] [data-hex]'), drawn);
    const harbors = await browser.execute(() =>
      [...document.querySelectorAll('[data-layer="harbors"] [data-harbor]')].map((g) => {
        const line = g.querySelector('line');
        return [g.getAttribute('data-harbor'), `${Math.round(+line.getAttribute('x1'))},${Math.round(+line.getAttribute('y1'))}`];
      }),
    );
    assert.deepEqual(harbors, [['2:sheep', corner]]);
    await keepPicture(program, 'custom-board-game.png');
  });

  it('opens the rules window from play on the game\'s tab and closes it with its button', async () => {
    await press('📖 Rules');
    await rules().waitForExist({ timeout: 5000 });
    assert.equal(await openTab(), "Brenni's");
    await tourRulesWindow();
    await browser.$('button[aria-label="Close rules"]').click();
    await rules().waitForExist({ reverse: true, timeout: 5000 });
  });
});
