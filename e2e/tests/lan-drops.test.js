import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createPlayer, field, makeSandbox, openProgram, waitText } from '../harness.js';
import { makeTwoPcs, requireTwoPcs, twoPcsSkip } from '../twoPcs.js';

// Two copies of the real program on two "PCs" (network namespaces joined by
// a veth pair). A guest that gave up waiting is never seated by a late
// Accept; a seated guest whose link goes down without a word (no close, no
// reset) is reported gone within the service's bound and its seat goes to a
// bot, and the guest's screen says its events stopped.
// The guest's own wait for the host's answer.
const JOIN_WAIT_MS = 20_000;
// Unacknowledged for 8 s ends the stream; a write just before that starts
// the 8 s again, and a second of probing on top.
const GONE_WITHIN_MS = 17_000 + 3_000;
// The guest counts its stream broken after 25 s without even a ping.
const SILENT_WITHIN_MS = 25_000 + 5_000;

describe('LAN guests that stop waiting or drop off the network', { skip: twoPcsSkip() }, () => {
  let pcs;
  let host;
  let guest;
  let code;
  const hostSandbox = makeSandbox('lan-drops-host');
  const guestSandbox = makeSandbox('lan-drops-guest');

  const button = (program, label) => program.browser.$(`//button[normalize-space()="${label}"]`);
  const popup = (program) => program.browser.$('//*[@role="dialog"][@aria-label="Join request"]');
  const shows = (program, text, timeout, what) =>
    program.browser.$(`//*[normalize-space()="${text}"]`).waitForExist({ timeout, timeoutMsg: `${what} within ${timeout} ms` });
  const seatRow = (program, name) => program.browser.$(`//*[@data-testid="seat-row"][contains(., "${name}")]`);

  async function askToJoin() {
    await guest.browser.$('input[placeholder="192.168.1.20"]').setValue(pcs.host.lan);
    await guest.browser.$('input[placeholder="CODE"]').setValue(code);
    await button(guest, 'Join').click();
    await waitText(guest.browser, 'Waiting for host to accept…');
    await popup(host).waitForExist({ timeout: 10000 });
  }

  before(async () => {
    requireTwoPcs();
    pcs = makeTwoPcs();
    [host, guest] = await Promise.all([openProgram(hostSandbox, pcs.host), openProgram(guestSandbox, pcs.guest)]);
    await createPlayer(host.browser, { name: 'e2e-ann', password: 'ann lan', first: 'Ann', last: 'Lee' });
    await button(host, 'WiFi').click();
    await (await field(host.browser, 'Room name')).setValue('Drops');
    await button(host, 'Host a room').click();
    const codeBox = host.browser.$('[data-testid="room-code"]');
    await codeBox.waitForExist({ timeout: 15000 });
    code = await codeBox.getText();
    await createPlayer(guest.browser, { name: 'e2e-bob', password: 'bob lan', first: 'Bob', last: 'Ray' });
    await button(guest, 'WiFi').click();
  });

  after(async () => {
    await guest?.close();
    await host?.close();
    pcs?.remove();
  });

  it('closes the join popup once the guest gave up, and seats nobody', { timeout: 90000 }, async () => {
    await askToJoin();
    await shows(guest, 'Host did not accept in time (or host app did not get the join). Is the PC showing a join popup?', JOIN_WAIT_MS + 10000, 'the guest did not give up');
    await waitText(host.browser, 'e2e-bob is no longer waiting to join.');
    assert.equal(await popup(host).isExisting(), false, 'the popup is still shown');
    assert.equal(await seatRow(host, 'e2e-bob').isExisting(), false, 'the guest that gave up was seated');
  });

  it('hands a guest whose link went down to a bot within the bound', { timeout: 120000 }, async () => {
    await askToJoin();
    await popup(host).$('.//button[normalize-space()="Accept"]').click();
    await waitText(host.browser, 'e2e-bob joined.');
    await waitText(guest.browser, 'Waiting for host to start…');
    await button(host, 'Start WiFi game').click();
    await guest.browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 15000 });

    execFileSync('ip', ['-n', pcs.guest.netns, 'link', 'set', 'brxlan0', 'down']);
    const down = Date.now();
    await shows(host, 'A guest disconnected (their seat can rejoin).', GONE_WITHIN_MS, 'the host did not hear that the guest is gone');
    const gone = Date.now() - down;
    // The guest's card on the host now shows the bot that plays it.
    await host.browser
      .$('//*[@data-testid="player-list"]//*[starts-with(@data-testid, "player-card-")][.//*[normalize-space()="e2e-bob"]]//span[normalize-space()="🤖"]')
      .waitForExist({ timeout: 5000, timeoutMsg: 'no bot took the guest’s seat' });
    await shows(guest, 'WiFi events disconnected. Same WiFi? Host still open? Port 17422?', SILENT_WITHIN_MS, 'the guest did not notice its silent stream');
    console.log(`guest gone on the host after ${gone} ms, silence noticed on the guest after ${Date.now() - down} ms`);
  });
});
