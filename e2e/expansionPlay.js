// What the expansion games share: a game set up on the set-up screen with
// some modules on, the person's set-up turns played until their first build
// phase, and a stock of goods handed to the person through a saved game
// (saved from the header, given more in the store, loaded from the header),
// so that each case can spend on its expansion's actions at once.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { askEngine } from './fogCheck.js';
import { callCommand, editSavedGame, painted, slide } from './harness.js';
import { middleOf, panelButton, person, readScreen } from './person.js';

export const headerButton = (browser, label) => browser.$(`//*[@data-testid="play-header"]//button[contains(normalize-space(), "${label}")]`);
export const dialogButton = (browser, label) => browser.$(`//*[@role="dialog"]//button[contains(normalize-space(), "${label}")]`);
// A button of one expansion section of the action column.
export const sectionButton = (browser, section, label) =>
  browser.$(`//*[@data-testid="expansion-${section}"]//button[contains(normalize-space(), "${label}")]`);

// Opens the set-up screen, switches on `modules` (their names as the screen
// shows them), makes the board small with two bots, and starts the game.
export async function startGame(browser, { modules, before = async () => {} }) {
  await browser.$('button=This device').click();
  await browser.$('button=New game').click();
  await browser.$('button=Start Game').waitForExist({ timeout: 10000 });
  for (const name of modules) {
    await browser.$(`//button[span[normalize-space()="${name}"]]`).click();
    await browser.$(`//button[span[normalize-space()="✓ ${name}"]]`).waitForExist({ timeout: 5000 });
  }
  await browser.$('button*=Small').click();
  await slide(browser, 'Bot players', 'ArrowLeft', 1);
  await before();
  await browser.$('button=Start Game').click();
  await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 30000 });
}

// The person's build phase: their turn, dice rolled, nothing owed.
export const building = (screen) => !screen.dialog && !!screen.panel?.buttons.some((b) => b.enabled && b.text.includes('End Turn'));

// Plays what the screen asks (set-up spots, the roll, the bandit, dialogs)
// until the person may build. Bots' turns are watched.
export async function playToBuild(browser, { timeoutMs = 90000 } = {}) {
  const me = person(browser);
  const deadline = Date.now() + timeoutMs;
  let screen;
  for (;;) {
    assert.ok(Date.now() < deadline, `the person never got to build; the screen: ${JSON.stringify(screen)}`);
    screen = await browser.execute(readScreen);
    assert.ok(!screen.over, `the game ended early: ${screen.over?.heading}`);
    if (building(screen)) return screen;
    const did = await me.act(screen);
    if (did === 'watch' || did === 'look') await sleep(150);
  }
}

// Ends the person's turn and plays on to their next build phase.
export async function nextTurn(browser) {
  await panelButton(browser, 'End Turn').click();
  await painted(browser);
  return playToBuild(browser);
}

// Saves the game from the header under `title`, lets `edit` change the saved
// state in the store, and loads it from the header: the screen then shows
// the edited game. `edit(state, me)` gets the state and the person's seat.
// Only what no click can steer goes in this way: what the dice, the decks and
// the board's deal give, and the bots' pieces; each edit says which.
export async function restock(browser, { player, title, edit }) {
  // A game saved before is saved again under its name without a dialog;
  // the notice of an earlier save goes first, so the new one is this save's.
  const dismiss = await browser.$('[data-testid="notice-bar"] button[aria-label="Dismiss"]');
  if (await dismiss.isExisting()) await dismiss.click();
  await headerButton(browser, 'Save').click();
  const notice = browser.$(`//*[@data-testid="notice-bar"]//*[normalize-space()="Saved “${title}”."]`);
  const name = await browser.$('input[aria-label="Saved game name"]');
  await browser.waitUntil(async () => (await name.isExisting()) || (await notice.isExisting()), { timeout: 5000, timeoutMsg: 'the save started' });
  if (await name.isExisting()) {
    await name.setValue(title);
    await dialogButton(browser, 'Save').click();
  }
  await notice.waitForExist({ timeout: 10000 });

  const login = await callCommand(browser, 'db_request', { path: '/users/login', body: { name: player.name, password: player.password } });
  const userid = login.resolved?.user?.userid;
  assert.ok(userid, `logged in to the store: ${JSON.stringify(login)}`);
  const state = await editSavedGame(browser, { userid, title, edit: (s) => edit(s, s.players.find((p) => !p.isBot)) });
  await painted(browser);
  return state;
}

// Plenty of every resource the game has, for the person.
export function fillHand(player, amount = 12) {
  for (const resource of Object.keys(player.resources)) player.resources[resource] = amount;
}

// How many of `resource` the seat's hand shows.
export async function held(browser, seat, resource) {
  const text = await browser.$(`[data-testid="hand-${seat}"] [title="${resource}"]`).getText();
  return Number(text.match(/(\d+)\s*$/)[1]);
}

export const points = async (browser, seat) => Number(await browser.$(`[data-testid="vp-${seat}"]`).getText());

// The ids of the units the board draws.
export const drawnUnits = (browser) => browser.execute(() => [...document.querySelectorAll('[data-unit]')].map((g) => g.getAttribute('data-unit')));

// The on-screen middle of a drawn unit.
export const unitSpot = (browser, unitId) => middleOf(browser, `[data-unit="${unitId}"]`);

// Waits for the board to show something, read by `read` from the screen.
export async function waitScreen(browser, read, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const last = await browser.execute(readScreen);
    if (read(last)) return last;
    assert.ok(Date.now() < deadline, `timed out waiting for ${what}; the screen: ${JSON.stringify(last)}`);
    await sleep(100);
  }
}

// The corners and sides of the board, for finding places in a saved state.
export function boardIndex(state) {
  const vertex = new Map(state.vertices.map((v) => [v.id, v]));
  const edgesAt = new Map();
  for (const edge of state.edges) for (const end of [edge.v1, edge.v2]) edgesAt.set(end, [...(edgesAt.get(end) ?? []), edge]);
  const far = (edge, from) => (edge.v1 === from ? edge.v2 : edge.v1);
  const neighbours = (id) => (edgesAt.get(id) ?? []).map((e) => far(e, id));
  const land = new Set(state.hexes.filter((h) => h.resource !== 'sea').map((h) => h.id));
  // A corner among three land tiles: every side at it takes a road.
  const inland = (id) => vertex.get(id).hexes.length === 3 && vertex.get(id).hexes.every((h) => land.has(h));
  return { vertex, edgesAt, far, neighbours, inland };
}

// The corners where a town of `owner` may stand, roads aside (as in set-up),
// as the engine's rules say.
export async function townSpots(state, owner) {
  return new Set((await askEngine(state, [['legalTownSpots', owner, true]]))[0]);
}

// Gives `owner` a town at the corner `id`, taking it from their stock.
export function putTown(state, owner, id) {
  Object.assign(state.vertices.find((v) => v.id === id), { owner, type: 'town' });
  state.players[owner].pieces.towns -= 1;
}
