// A person at one program's screen during a game: reads what the screen
// shows and answers it with one click, as a person would. It clicks only
// highlighted corners and sides, the turn panel's buttons and the dialogs'
// buttons.
import assert from 'node:assert/strict';
import { painted } from './harness.js';

// What the screen shows, read in one go: the game-over box, an open dialog
// with its buttons, the turn panel with its buttons, and the board's
// highlighted corners and sides and its numbered tiles.
export function readScreen() {
  const text = (el) => (el.textContent ?? '').replace(/\s+/g, ' ').trim();
  const buttons = (box) =>
    [...box.querySelectorAll('button')].map((b) => ({ text: text(b), enabled: !b.disabled, pressed: b.getAttribute('aria-pressed') === 'true' }));
  const over = document.querySelector('[data-testid="game-over"]');
  if (over) return { over: { heading: text(over.querySelector('h1')), text: text(over) } };
  if (!document.querySelector('[data-testid="play-screen"]')) return { elsewhere: true };
  const dialog = document.querySelector('[role="dialog"]');
  const panel = document.querySelector('[data-testid="action-panel"]');
  const glowing = (kind) => document.querySelector(`[data-layer="${kind}-glows"]`)?.getAttribute('data-glowing')?.split(' ') ?? [];
  return {
    dialog: dialog && {
      heading: text(dialog.querySelector('h2') ?? dialog),
      buttons: buttons(dialog),
      rows: [...dialog.querySelectorAll('[data-testid^="discard-"]')].map((row) => ({
        resource: row.getAttribute('data-testid').slice('discard-'.length),
        text: text(row),
      })),
    },
    panel: panel && { text: text(panel), buttons: buttons(panel) },
    view: document.querySelector('[data-testid="board-viewport"]')?.firstElementChild.style.transform,
    glowCorners: glowing('corner'),
    glowSides: glowing('side'),
    numberedTiles: [...document.querySelectorAll('[data-layer="tiles"] [data-hex]')]
      .filter((g) => g.querySelector('[data-token]') && !g.querySelector('[data-bandit]'))
      .map((g) => g.getAttribute('data-hex')),
    players: [...document.querySelectorAll('[data-testid="player-list"] [data-testid^="player-card-"]')].map((card) => ({
      name: text(card.querySelector('.font-bold')),
      vp: Number(text(card.querySelector('[data-testid^="vp-"]'))),
    })),
  };
}

const pick = (list, seed) => list[seed % list.length];
// What the person builds, most valuable first.
const BUILDS = ['City', 'Town', 'Road'];

// A glowing corner or side, named by its id: the board draws all glows of a
// kind as one path, so it is found through its layer's list of spots.
export const corner = (id) => ({ glow: 'corner', id });
export const side = (id) => ({ glow: 'side', id });
const tile = (id) => `[data-layer="tiles"] [data-hex="${id}"] .brennix-hex-click`;

// Where a target lies on screen, or null when the page does not show it: an
// element (a selector) at the middle of its box, a glowing spot at its
// board point as the picture draws it (kept in aspect, centred in its box,
// scaled and moved with the board's zoom and pan). A straight side has no
// width of its own for an element click, so every board target is clicked
// with the mouse at its point.
export const middleOf = (browser, target) =>
  browser.execute((target) => {
    if (typeof target === 'string') {
      const el = document.querySelector(target);
      if (!el) return null;
      const box = el.getBoundingClientRect();
      return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    }
    const layer = document.querySelector(`[data-layer="${target.glow}-glows"]`);
    const index = layer?.getAttribute('data-glowing')?.split(' ').indexOf(target.id) ?? -1;
    if (index < 0) return null;
    const [x, y] = layer.getAttribute('data-at').split(' ')[index].split(',').map(Number);
    const svg = layer.ownerSVGElement;
    const box = svg.getBoundingClientRect();
    const view = svg.viewBox.baseVal;
    const scale = Math.min(box.width / view.width, box.height / view.height);
    const left = box.left + (box.width - view.width * scale) / 2;
    const top = box.top + (box.height - view.height * scale) / 2;
    return { x: Math.round(left + (x - view.x) * scale), y: Math.round(top + (y - view.y) * scale) };
  }, target);

export async function mouseClick(browser, target) {
  const at = await middleOf(browser, target);
  if (!at) throw new Error(`nothing on screen for ${JSON.stringify(target)}`);
  const { x, y } = at;
  await browser
    .action('pointer', { parameters: { pointerType: 'mouse' } })
    .move({ x, y, origin: 'viewport' })
    .down({ button: 0 })
    .up({ button: 0 })
    .perform();
}

export const panelButton = (browser, label) => browser.$(`//*[@data-testid="action-panel"]//button[contains(normalize-space(), "${label}")]`);

// One person's play. `act(screen)` answers the screen once and tells what it
// did: "dialog", "watch" (nothing of theirs to do), or the panel step taken.
// `beforeEndTurn` runs before the person ends a turn. On a LAN guest
// (`remote`) a click may come after the host's next state took the button
// away; that click counts as a look at the screen, not as a failure.
export function person(browser, { beforeEndTurn = async () => {}, remote = false } = {}) {
  const dialogButtonAt = (index) => browser.$(`(//*[@role="dialog"]//button)[${index + 1}]`);
  const dialogButton = (label) => browser.$(`//*[@role="dialog"]//button[contains(normalize-space(), "${label}")]`);
  const click = (selector) => mouseClick(browser, selector);
  let seed = 0;
  let attempts = new Map(); // build modes tried this turn
  let exhausted = new Set(); // build modes that showed no target this turn
  const me = {
    turn: 0, // counts the person's rolls
    answered: new Map(), // what the person was asked, for the report
    async act(screen) {
      if (!remote) return me.answer(screen);
      try {
        return await me.answer(screen);
      } catch (failure) {
        if (/wasn't found|stale element|not interactable|no such element/i.test(String(failure?.message))) return 'look';
        throw failure;
      }
    },
    async answer(screen) {
      seed += 1;
      const note = (what) => me.answered.set(what, (me.answered.get(what) ?? 0) + 1);
      const { dialog, panel } = screen;
      if (dialog) {
        const heading = dialog.heading;
        const owes = heading.match(/discard (\d+) cards/);
        if (owes) {
          note('discard');
          let owed = Number(owes[1]);
          for (const row of dialog.rows) {
            const held = Number(row.text.match(/(\d+) \/ (\d+)/)[2]);
            for (let i = 0; i < held && owed > 0; i += 1, owed -= 1) await browser.$(`[role="dialog"] button[aria-label="more ${row.resource}"]`).click();
          }
          await dialogButton('Discard').click();
        } else if (heading.includes('steal from')) {
          note('steal');
          const target = dialog.buttons.findIndex((b) => b.enabled && / cards$/.test(b.text));
          await (target >= 0 ? dialogButtonAt(target) : dialogButton('Skip')).click();
        } else if (heading.includes('a trade was offered')) {
          note('trade answer');
          const accept = dialog.buttons.find((b) => b.text === 'Accept');
          await dialogButton(accept?.enabled ? 'Accept' : 'Decline').click();
        } else {
          // A resource to name: take the first one offered.
          note('resource');
          const first = dialog.buttons.findIndex((b) => b.enabled);
          assert.ok(first >= 0, `a dialog with nothing to press: ${heading}`);
          await dialogButtonAt(first).click();
        }
        await painted(browser);
        return 'dialog';
      }
      if (!panel) return 'watch';
      const enabled = (label) => panel.buttons.some((b) => b.enabled && b.text.includes(label));
      const pressed = panel.buttons.find((b) => b.pressed);
      let step = 'look';
      if (panel.buttons.some((b) => b.enabled && b.text.startsWith('Confirm '))) {
        step = 'confirm';
        await panelButton(browser, 'Confirm').click();
      } else if (panel.text.includes('select your town spot') && screen.glowCorners.length) {
        step = 'town spot';
        await click(corner(pick(screen.glowCorners, seed)));
      } else if (/select (your road|a road or maritime)/.test(panel.text) && screen.glowSides.length) {
        step = 'road spot';
        await click(side(pick(screen.glowSides, seed)));
      } else if (enabled('Roll Dice')) {
        step = 'roll';
        me.turn += 1;
        attempts = new Map();
        exhausted = new Set();
        await panelButton(browser, 'Roll Dice').click();
      } else if (enabled('Move Bandit') && enabled('Move Pirate')) {
        // On a sea board a seven lets the roller choose; the person takes the bandit.
        step = 'bandit or pirate';
        await panelButton(browser, 'Move Bandit').click();
      } else if (panel.text.includes('to move the bandit')) {
        // The bandit moves to another numbered tile; a refused one only hints.
        // Under fog, where the tiles in sight may all refuse, it goes to the
        // fog once a tile was refused.
        step = 'bandit';
        note('bandit');
        const refused = /not sea\)\.|the bandit must move|protected by an army/.test(panel.text);
        if ((refused || screen.numberedTiles.length === 0) && enabled('Send them to the fog')) await panelButton(browser, 'Send them to the fog').click();
        else await click(tile(pick(screen.numberedTiles, seed)));
      } else if (pressed) {
        // A build mode is on: click one of its highlighted targets, if any.
        const mode = BUILDS.find((m) => pressed.text.includes(m));
        const targets = mode === 'Road' ? screen.glowSides : screen.glowCorners;
        step = 'build';
        if (targets.length) {
          note(mode);
          await click(mode === 'Road' ? side(pick(targets, seed)) : corner(pick(targets, seed)));
        } else {
          exhausted.add(mode);
          await panelButton(browser, mode).click();
        }
      } else if (enabled('End Turn')) {
        const next = BUILDS.find((m) => enabled(m) && !exhausted.has(m) && (attempts.get(m) ?? 0) < 4);
        if (next) {
          step = 'build mode';
          attempts.set(next, (attempts.get(next) ?? 0) + 1);
          await panelButton(browser, next).click();
        } else {
          step = 'end turn';
          await beforeEndTurn();
          await panelButton(browser, 'End Turn').click();
        }
      }
      await painted(browser);
      return step;
    },
  };
  return me;
}
