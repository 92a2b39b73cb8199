import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createPlayer, makeSandbox, openProgram, painted, slide } from '../harness.js';
import { corner, middleOf, panelButton, readScreen } from '../person.js';
import { fillHand, playToBuild, restock } from '../expansionPlay.js';

// Clicks on the largest board as a person makes them, with the mouse: the
// pointer rests on the spot, the button goes down, is held, and comes up.
const sandbox = makeSandbox('board-clicks');
const ROB = { name: 'e2e-rob', password: 'board clicks', first: 'Rob', last: 'Vale' };

async function holdClick(browser, { x, y }) {
  await browser
    .action('pointer', { parameters: { pointerType: 'mouse' } })
    .move({ x, y, origin: 'viewport' })
    .pause(100)
    .down({ button: 0 })
    .pause(100)
    .up({ button: 0 })
    .perform();
  await painted(browser);
}

// The cursor the page shows at a point: that of the element under it.
const cursorAt = (browser, { x, y }) => browser.execute((x, y) => getComputedStyle(document.elementFromPoint(x, y)).cursor, x, y);

describe('clicks on the Max board', () => {
  let program;
  let browser;

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
    await createPlayer(browser, ROB);
    await browser.$('button=This device').click();
    await browser.$('button=New game').click();
    await browser.$('button*=Max').click();
    await slide(browser, 'Bot players', 'ArrowLeft', 1);
    await browser.$('button=Start Game').click();
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 60000 });
  });

  after(() => program?.close());

  it('shows the pick of a glowing corner clicked in set-up', async () => {
    await browser.waitUntil(async () => (await browser.execute(readScreen)).panel?.text.includes('select your town spot'), {
      timeout: 60000,
      timeoutMsg: 'the person never got a set-up turn',
    });
    const { glowCorners } = await browser.execute(readScreen);
    const id = glowCorners[Math.floor(glowCorners.length / 2)];
    const at = await middleOf(browser, corner(id));
    await holdClick(browser, at);
    assert.ok(await browser.$(`[data-layer="corners"] [data-vertex="${id}"] [data-picked]`).isExisting(), 'the picked corner shows');
    assert.ok(await panelButton(browser, 'Confirm town').isExisting());
    assert.equal(await cursorAt(browser, at), 'pointer');
  });

  it('shows no grabbing cursor after a click that placed a city', async () => {
    await playToBuild(browser, { timeoutMs: 240000 });
    await restock(browser, { player: ROB, title: 'clicks', edit: (state, me) => fillHand(me) });
    await panelButton(browser, 'City').click();
    await painted(browser);
    const { glowCorners } = await browser.execute(readScreen);
    assert.ok(glowCorners.length > 0, 'a town glows in City mode');
    const id = glowCorners[0];
    const at = await middleOf(browser, corner(id));
    await holdClick(browser, at);
    assert.ok(await browser.$(`[data-layer="corners"] [data-vertex="${id}"] [data-building="city"]`).isExisting(), 'the city is drawn');
    // The glowing spot, and the element the release landed on, went with
    // the click; what lies under the pointer shows the frame's own cursor,
    // not a drag's.
    assert.equal(await cursorAt(browser, at), 'grab');
  });
});
