import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { createPlayer, field, keepPicture, makeSandbox, openProgram, waitText } from '../harness.js';
import { person, readScreen } from '../person.js';
import { makeTwoPcs, requireTwoPcs, twoPcsSkip } from '../twoPcs.js';

// Two copies of the real program on two "PCs" (network namespaces joined by
// a veth pair), each with its own data and display. Ann hosts a room with
// one bot; Bob finds it by discovery and joins; they play to three points.
// On the way: a declined join, a full room, Bob's program going away mid-game
// (a bot takes his seat) and coming back to take it again, and at the end
// Ann's screen going away, which Bob sees as "Host left.".
// Skipped where the namespaces cannot be made, except under the test
// command: there the reason fails the suite.
const GAME_TIMEOUT_MS = 15 * 60 * 1000;

describe('LAN play between two PCs', { skip: twoPcsSkip() }, () => {
  let pcs;
  let host;
  let guest;
  const guestSandbox = makeSandbox('lan-guest');
  const hostSandbox = makeSandbox('lan-host');

  const button = (program, label) => program.browser.$(`//button[normalize-space()="${label}"]`);
  const notice = (program, text) => waitText(program.browser, text);
  const popup = (program, answer) => program.browser.$(`//*[@role="dialog"][@aria-label="Join request"]//button[normalize-space()="${answer}"]`);

  async function findAndJoin(code) {
    await button(guest, 'Find rooms').click();
    const room = guest.browser.$(`//*[@aria-label="Rooms found"]//button[contains(., "${code}")]`);
    await room.waitForExist({ timeout: 30000 });
    await room.click();
    await notice(guest, 'Waiting for host to accept…');
    await popup(host, 'Accept').waitForExist({ timeout: 10000 });
  }

  async function startGuest({ create }) {
    guest = await openProgram(guestSandbox, pcs.guest);
    if (create) await createPlayer(guest.browser, { name: 'e2e-bob', password: 'bob lan', first: 'Bob', last: 'Ray' });
    else {
      await (await field(guest.browser, 'Name')).setValue('e2e-bob');
      await (await field(guest.browser, 'Password')).setValue('bob lan');
      await button(guest, 'Enter').click();
      await waitText(guest.browser, 'Logged in as e2e-bob');
    }
    await button(guest, 'WiFi').click();
  }

  // The names and points both screens show: equal when the guest mirrors the host.
  const scores = async (program) => JSON.stringify(((await program.browser.execute(readScreen)).players ?? []).map((p) => [p.name, p.vp]));
  const mirrored = () =>
    host.browser.waitUntil(async () => (await scores(host)) === (await scores(guest)), { timeout: 15000, timeoutMsg: 'the guest does not show the host’s game' });

  before(async () => {
    requireTwoPcs();
    pcs = makeTwoPcs();
    host = await openProgram(hostSandbox, pcs.host);
    await startGuest({ create: true });
  });

  after(async () => {
    await guest?.close();
    await host?.close();
    pcs?.remove();
  });

  let code;

  it('hosts a room, declines, says the room is full, and seats the guest', async () => {
    await createPlayer(host.browser, { name: 'e2e-ann', password: 'ann lan', first: 'Ann', last: 'Lee' });
    await button(host, 'WiFi').click();
    await (await field(host.browser, 'Room name')).setValue('Friday');
    await button(host, 'Host a room').click();
    const codeBox = host.browser.$('[data-testid="room-code"]');
    await codeBox.waitForExist({ timeout: 15000 });
    code = await codeBox.getText();
    assert.match(code, /^[A-HJ-NP-Z2-9]{4}$/);
    await host.browser.$('button*=Small').click();
    for (let i = 0; i < 7; i += 1) await host.browser.$('button[aria-label="One point less"]').click();
    const seatRow = (name) => host.browser.$(`//*[@data-testid="seat-row"][contains(., "${name}")]//button[normalize-space()="Remove"]`);
    await seatRow('Bot Beta').click();

    await findAndJoin(code);
    await popup(host, 'Decline').click();
    await notice(guest, 'Host declined.');
    await notice(host, 'Join declined.');

    await seatRow('Open seat').click();
    await findAndJoin(code);
    await popup(host, 'Accept').click();
    await notice(guest, 'Room is full.');

    await button(host, 'Add open seat').click();
    await findAndJoin(code);
    await popup(host, 'Accept').click();
    await notice(host, 'e2e-bob joined.');
    await waitText(guest.browser, 'Waiting for host to start…');
    await guest.browser.$(`//*[@data-testid="seat-row"][contains(., "e2e-bob")]`).waitForExist({ timeout: 10000 });
    // The host colours the bot's seat; the guest's colour list follows.
    const alphaSwatch = (program) => program.browser.$('//li[@aria-label="Bot Alpha"]//button[@aria-label="#7c3aed"]');
    await alphaSwatch(host).click();
    await guest.browser.waitUntil(async () => (await alphaSwatch(guest).getAttribute('aria-pressed')) === 'true', {
      timeout: 10000,
      timeoutMsg: 'the guest does not show the bot’s new colour',
    });
    await keepPicture(host, 'lan-host-lobby.png');
    await keepPicture(guest, 'lan-guest-lobby.png');
  });

  it('plays to the end with one bot, the guest leaving and taking its seat back', { timeout: GAME_TIMEOUT_MS }, async () => {
    await button(host, 'Start WiFi game').click();
    await host.browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 15000 });
    await guest.browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 15000 });
    await mirrored();

    const deadline = Date.now() + GAME_TIMEOUT_MS - 60000;
    const ann = person(host.browser);
    const guestPerson = () => person(guest.browser, { remote: true });
    let bob = guestPerson();
    let bobPlaced = false;
    let left = false;
    let back = false;
    let over = null;
    while (!over) {
      assert.ok(Date.now() < deadline, 'the game did not end in time');
      const away = left && !back;
      const onHost = await host.browser.execute(readScreen);
      if (onHost.over) {
        over = onHost.over;
        break;
      }
      const hostDid = await ann.act(onHost);
      const onGuest = away ? null : await guest.browser.execute(readScreen);
      const guestDid = away ? 'away' : await bob.act(onGuest);
      if (!['away', 'watch', 'look'].includes(guestDid)) {
        // The guest's step goes to the host and comes back as a new state.
        const before = JSON.stringify(onGuest);
        await guest.browser
          .waitUntil(async () => JSON.stringify(await guest.browser.execute(readScreen)) !== before, { timeout: 3000 })
          .catch(() => {});
      }
      if (guestDid === 'confirm') bobPlaced = true;
      if (!left && bobPlaced && guestDid === 'watch') {
        // Bob's program goes away between his turns: a bot takes his seat.
        left = true;
        await keepPicture(guest, 'lan-guest-midgame.png');
        await guest.close({ keep: true });
        await notice(host, 'A guest disconnected (their seat can rejoin).');
        await keepPicture(host, 'lan-host-guest-gone.png');
        continue;
      }
      if (left && !back && ann.turn >= 1) {
        await startGuest({ create: false });
        await findAndJoin(code);
        await popup(host, 'Accept').click();
        await guest.browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 15000 });
        await mirrored();
        back = true;
        bob = guestPerson();
        continue;
      }
      if (hostDid === 'watch' && ['watch', 'away'].includes(guestDid)) await sleep(150);
    }
    assert.ok(back, 'the guest came back before the end');
    await guest.browser.$('[data-testid="game-over"]').waitForExist({ timeout: 15000 });
    const onGuest = await guest.browser.execute(readScreen);
    assert.deepEqual(onGuest.over, over, 'both screens show the same end');
    assert.match(over.text, /target 3/);
    await keepPicture(host, 'lan-host-gameover.png');
    await keepPicture(guest, 'lan-guest-gameover.png');
  });

  it('tells the guest when the host’s screen went away without closing the room', async () => {
    // The page reloads: its room stream ends without a word, the LAN service
    // (in the host's process) stays and closes the room after its grace.
    await host.browser.refresh();
    await notice(guest, 'Host left.');
    await keepPicture(guest, 'lan-guest-host-left.png');
  });
});
