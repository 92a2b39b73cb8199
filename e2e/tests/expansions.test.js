import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { ensurePlayer, keepPicture, logIn, makeSandbox, openProgram, painted, reloadToLogin } from '../harness.js';
import { corner, middleOf, mouseClick, panelButton, side } from '../person.js';
import {
  boardIndex,
  dialogButton,
  drawnUnits,
  fillHand,
  held,
  nextTurn,
  playToBuild,
  points,
  putTown,
  restock,
  sectionButton,
  startGame,
  townSpots,
  unitSpot,
  waitScreen,
} from '../expansionPlay.js';
import { askEngine, assertFogKeepsOff, hiddenFrom, stateAfter } from '../fogCheck.js';

// The routes of `owner` that `query` (the engine's legal set of them) allows.
const legalRoutes = async (state, owner, query) => (await askEngine(state, [[query, owner, null]]))[0];

// Makes sure `owner` has room for the routes `laid` looks for, and answers
// the route to lay first. `laid(state)` answers that route, or null when the
// state has no room. If the board's deal leaves none, a town of theirs goes
// on the first corner where the engine lets one stand that gives room,
// inland corners first.
async function roomFor(state, owner, laid) {
  const first = await laid(state);
  if (first) return first;
  const board = boardIndex(state);
  const free = [...(await townSpots(state, owner))];
  for (const id of [...free.filter(board.inland), ...free.filter((v) => !board.inland(v))]) {
    const trial = structuredClone(state);
    putTown(trial, owner, id);
    const route = await laid(trial);
    if (route) {
      putTown(state, owner, id);
      return route;
    }
  }
  return null;
}

// A road of `owner`'s after which a second one can still be laid: on a sea
// board only sides between two land tiles take roads, so two roads side by
// side at one corner are often not to be had, while one after the other are.
const twoRoadsOf = (owner) => async (state) => {
  for (const road of await legalRoutes(state, owner, 'legalRoadEdges')) {
    const next = await stateAfter(state, 'placeRoad', { edgeId: road });
    if (next && (await legalRoutes(next, owner, 'legalRoadEdges')).length > 0) return road;
  }
  return null;
};

const oneRouteOf = (owner, query) => async (state) => (await legalRoutes(state, owner, query))[0] ?? null;

// One game per expansion, and one with all five, each played by a person at
// the screen for a few turns of that expansion's actions. Each game starts
// on the set-up screen; once the person may build, the game is saved from
// the header, the person's stock is filled in the store (so that every
// action can be paid for at once) and the save is loaded from the header.
const sandbox = makeSandbox('expansions');
const KIT = { name: 'e2e-kit', password: 'expansion pass', first: 'Kit', last: 'Sands' };
const CASE_TIMEOUT_MS = 8 * 60 * 1000;

describe('the expansions played from the screen', () => {
  let program;
  let browser;

  const fish = async () => Number((await browser.$('//*[@data-testid="expansion-fish"]//*[starts-with(normalize-space(), "🐟 Fish:")]').getText()).match(/(\d+)/)[1]);
  const click = (selector) => mouseClick(browser, selector);
  const picture = (name) => keepPicture(program, name);

  // A fresh start on the set-up screen with the chosen modules, played to
  // the person's first build phase.
  async function begin(modules, options = {}) {
    await reloadToLogin(browser);
    await ensurePlayer(browser, KIT);
    await logIn(browser, KIT);
    await startGame(browser, { modules, ...options });
    return playToBuild(browser);
  }

  // A click on one of the glowing corners (or sides) the board shows now;
  // `any` takes a corner if one glows, else a side.
  async function clickGlowing(kind, choose = (ids) => ids[0]) {
    const glowing = (s) => {
      if (kind === 'any') return s.glowCorners.length ? ['corner', s.glowCorners] : ['side', s.glowSides];
      return kind === 'corner' ? ['corner', s.glowCorners] : ['side', s.glowSides];
    };
    const screen = await waitScreen(browser, (s) => glowing(s)[1].length > 0, `glowing ${kind === 'any' ? 'corners or side' : kind}s`);
    const [drawn, ids] = glowing(screen);
    const id = choose(ids);
    assert.ok(id, `a glowing ${drawn} to click among ${JSON.stringify(screen)}`);
    const target = drawn === 'corner' ? corner(id) : side(id);
    // A glow read just before the board redrew may be gone: read again.
    if (!(await middleOf(browser, target))) return clickGlowing(kind, choose);
    await click(target);
    await painted(browser);
    return id;
  }

  // Picks a resource in the open dialog by its name on the button.
  async function chooseInDialog(heading, resource) {
    await browser.$(`//*[@role="dialog"]//h2[contains(normalize-space(), "${heading}")]`).waitForExist({ timeout: 10000 });
    await dialogButton(browser, resource).click();
    await browser.$(`//*[@role="dialog"]//h2[contains(normalize-space(), "${heading}")]`).waitForExist({ reverse: true, timeout: 10000 });
  }

  async function newUnit(before) {
    let made;
    await browser.waitUntil(async () => (made = (await drawnUnits(browser)).find((id) => !before.includes(id))), {
      timeout: 10000,
      timeoutMsg: 'no new unit on the board',
    });
    return made;
  }

  // Buys the next level of an improvement track from its tile.
  async function improve(track, level) {
    const tile = browser.$(`[data-testid="track-${track}"]`);
    await tile.click();
    await browser.waitUntil(async () => (await tile.getText()).includes(`${level}/5`), { timeout: 5000, timeoutMsg: `${track} at ${level}/5` });
  }

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
    await browser.setWindowSize(1280, 800);
  });

  after(() => program?.close());

  it('Water & Steam: a balloon launched and flown, a railroad laid, a fish trade, and fog keeping hidden pieces off the page', { timeout: CASE_TIMEOUT_MS }, async () => {
    await begin(['Water & Steam']);
    let firstRail;
    const state = await restock(browser, {
      player: KIT,
      title: 'steam',
      edit: async (s, me) => {
        // Goods and fish, as the dice would pay them.
        fillHand(me);
        me.fish = 10;
        // Land for the rails where the board's deal gave none, and a bot's
        // town out of the person's sight.
        firstRail = await roomFor(s, me.id, twoRoadsOf(me.id));
        assert.ok(firstRail, 'room on the board for two roads of the person, one after the other');
        const { vertices: unseen } = await hiddenFrom(s, me.id);
        const bot = s.players.find((p) => p.isBot).id;
        const spots = await townSpots(s, bot);
        const far = s.vertices.map((v) => v.id).find((id) => unseen.has(id) && spots.has(id));
        if (far) putTown(s, bot, far);
      },
    });
    const me = state.players.find((p) => !p.isBot).id;
    // Fog of war is on by default with Water & Steam.
    const under = await assertFogKeepsOff(browser, state, me);
    assert.ok(under.buildings.length > 0, 'an enemy town lies under the fog');

    // A balloon from the section's button, launched on a glowing corner.
    const before = await drawnUnits(browser);
    await sectionButton(browser, 'waterSteam', 'Balloon').click();
    await browser.$('//*[contains(normalize-space(), "balloons never share")]').waitForExist({ timeout: 5000 });
    await clickGlowing('corner');
    const balloon = await newUnit(before);

    // The railroad: paid at once, then its two rails laid in road mode.
    const rails = () => browser.$$('[data-route="rail"]').length;
    await sectionButton(browser, 'waterSteam', 'Railroad').click();
    await browser.$('//*[normalize-space()="Place 2 rail segments (road mode)."]').waitForExist({ timeout: 5000 });
    await clickGlowing('side', (ids) => (ids.includes(firstRail) ? firstRail : ids[0]));
    await browser.$('//*[normalize-space()="Place 1 rail segment (road mode)."]').waitForExist({ timeout: 5000 });
    if (!(await panelButton(browser, 'Road').getAttribute('aria-pressed'))) await panelButton(browser, 'Road').click();
    await clickGlowing('side');
    await browser.waitUntil(async () => (await rails()) === 2, { timeout: 5000, timeoutMsg: 'two rails drawn' });

    // A fish trade for oil: two fish for one.
    const oil = await held(browser, me, 'oil');
    await sectionButton(browser, 'fish', '1 Resource').click();
    await chooseInDialog('Fish Trade', 'Oil');
    assert.equal(await held(browser, me, 'oil'), oil + 1);
    assert.equal(await fish(), 8);

    // Next turn the balloon flies one step, from the section's own control.
    await nextTurn(browser);
    const from = await unitSpot(browser, balloon);
    await sectionButton(browser, 'waterSteam', 'Move balloon').click();
    await mouseClick(browser, `[data-unit="${balloon}"]`);
    await browser.$('//*[normalize-space()="Click a glowing spot to fly the balloon there."]').waitForExist({ timeout: 5000 });
    await clickGlowing('corner');
    await browser.waitUntil(async () => JSON.stringify(await unitSpot(browser, balloon)) !== JSON.stringify(from), {
      timeout: 5000,
      timeoutMsg: 'the balloon flew',
    });
    await picture('expansion-water-steam.png');

    // The state as it stands now, saved again: fog still keeps the page clean.
    const now = await restock(browser, { player: KIT, title: 'steam', edit: () => {} });
    await assertFogKeepsOff(browser, now, me);
  });

  it('Empires: an army placed, moved and attacking, with the battle window', { timeout: CASE_TIMEOUT_MS }, async () => {
    await begin(['Empires']);
    let plan;
    await restock(browser, {
      player: KIT,
      title: 'empires',
      edit: async (s, me) => {
        // Goods, as the dice would pay them.
        fillHand(me);
        // A bot's town two steps out from one of the person's towns, along
        // a road of the person's (or one the person may lay there): the army
        // walks to the road's far end and attacks it from there. No click of
        // the person's places a bot's town.
        const board = boardIndex(s);
        const bot = s.players.find((p) => p.isBot).id;
        const layable = new Set((await askEngine(s, [['legalRoadEdges', me.id, null]]))[0]);
        const spots = await townSpots(s, bot);
        for (const town of s.vertices.filter((v) => v.owner === me.id).map((v) => v.id)) {
          for (const road of board.edgesAt.get(town) ?? []) {
            const end = board.far(road, town);
            const target = board.neighbours(end).find((n) => n !== town && spots.has(n));
            if (!plan && target && !board.vertex.get(end).type && (road.owner === me.id || layable.has(road.id)))
              plan = { town, end, target, road: road.id, lay: road.owner !== me.id };
          }
        }
        assert.ok(plan, 'room beside a town of the person for a road and a bot town beyond it');
        putTown(s, bot, plan.target);
      },
    });

    // The road to the attack, laid from the turn panel where the person has none.
    if (plan.lay) {
      await panelButton(browser, 'Road').click();
      await clickGlowing('side', (ids) => (ids.includes(plan.road) ? plan.road : undefined));
      await browser.$(`[data-edge="${plan.road}"] [data-route="road"]`).waitForExist({ timeout: 5000 });
    }

    // An army on the person's own town.
    const before = await drawnUnits(browser);
    await sectionButton(browser, 'empires', 'Army').click();
    await browser.$('//*[normalize-space()="Click a friendly town/city, or the glowing midway on your road."]').waitForExist({ timeout: 5000 });
    await clickGlowing('corner', (ids) => (ids.includes(plan.town) ? plan.town : undefined));
    const army = await newUnit(before);

    // It moves along the road to the far end.
    await sectionButton(browser, 'empires', 'Move unit').click();
    await mouseClick(browser, `[data-unit="${army}"]`);
    await browser.$('//*[normalize-space()="Click a glowing node or midway on this continuous route (not a separate segment)."]').waitForExist({ timeout: 5000 });
    await clickGlowing('corner', (ids) => (ids.includes(plan.end) ? plan.end : undefined));
    await browser.waitUntil(async () => !(await sectionButton(browser, 'empires', 'Move unit').isEnabled()), {
      timeout: 5000,
      timeoutMsg: 'the army moved (no unit left to move)',
    });

    // Next turn it attacks the bot's town; the battle window rolls, reads
    // the dice and tells the outcome.
    await nextTurn(browser);
    await sectionButton(browser, 'empires', 'Attack').click();
    await browser.$(`//*[normalize-space()="Click one of your units on the board first."]`).waitForExist({ timeout: 5000 });
    await mouseClick(browser, `[data-unit="${army}"]`);
    await browser.$('//*[normalize-space()="Click an enemy unit across a gap, or an enemy town/city."]').waitForExist({ timeout: 5000 });
    // The bot may have made its town a city in the turn between.
    const building = await browser.$(`[data-layer="corners"] [data-vertex="${plan.target}"] [data-building]`).getAttribute('data-building');
    assert.ok(['town', 'city'].includes(building), `the bot's town or city stands where the army attacks, not ${building}`);
    await clickGlowing('corner', (ids) => (ids.includes(plan.target) ? plan.target : undefined));
    const modal = await browser.$('[data-testid="battle-modal"]');
    await modal.waitForExist({ timeout: 5000 });
    const opening = await modal.getText();
    assert.match(opening, /Assault/i);
    assert.match(opening, new RegExp(`You attacks .*’s ${building}`));
    await browser.$('//*[@data-testid="battle-modal"]//button[normalize-space()="Continue"]').waitForExist({ timeout: 5000 });
    const result = await modal.getText();
    assert.match(result, /Atk ⚔ \d+ 🛡 \d+ ☠ \d+/);
    assert.match(result, /Held!|Conquered!|Destroyed!/);
    await picture('expansion-empires-battle.png');
    await browser.$('//*[@data-testid="battle-modal"]//button[normalize-space()="Continue"]').click();
    await modal.waitForExist({ reverse: true, timeout: 5000 });
    await browser.$('//*[@data-testid="expansion-empires"]//*[starts-with(normalize-space(), "Last battle:")]').waitForExist({ timeout: 5000 });
    assert.equal(await sectionButton(browser, 'empires', 'Attack').isEnabled(), false, 'one hostile action a turn');
    await picture('expansion-empires.png');
  });

  it('Cities & Guards: improvements bought, a guard placed and a progress card played', { timeout: CASE_TIMEOUT_MS }, async () => {
    await begin(['Cities & Guards']);
    const state = await restock(browser, {
      player: KIT,
      title: 'cities',
      edit: (s, me) => {
        // Goods and commodities, as the dice would pay them.
        fillHand(me);
        for (const commodity of Object.keys(me.commodities)) me.commodities[commodity] = 6;
        // A caravan card dealt from the trade deck into the person's hand, as
        // the event die would deal it.
        const at = s.progressDeckTrade.findIndex((card) => card.type === 'caravan');
        assert.ok(at >= 0, 'a caravan card left in the trade deck');
        me.progressCards.push(...s.progressDeckTrade.splice(at, 1));
      },
    });
    const me = state.players.find((p) => !p.isBot).id;
    await improve('trade', 1);

    // The guard stands on a building of the person's, the corner clicked.
    const mine = new Set(state.vertices.filter((v) => v.owner === me && v.type).map((v) => v.id));
    await sectionButton(browser, 'citiesGuards', 'Place').click();
    const post = await clickGlowing('corner', (ids) => ids.find((id) => mine.has(id)));
    await browser.$(`[data-vertex="${post}"] [data-guard]`).waitForExist({ timeout: 5000 });

    const ore = await held(browser, me, 'ore');
    await sectionButton(browser, 'citiesGuards', 'Caravan').click();
    await chooseInDialog('Caravan', 'Ore');
    assert.equal(await held(browser, me, 'ore'), ore + 2);
    assert.equal(await sectionButton(browser, 'citiesGuards', 'Caravan').isExisting(), false, 'the card left the hand');

    await nextTurn(browser);
    await improve('politics', 1);
    await picture('expansion-cities-guards.png');
  });

  it('Lakes & Markets: fish traded for a resource and for a point', { timeout: CASE_TIMEOUT_MS }, async () => {
    await begin(['Lakes & Markets']);
    // Fish, as the lakes pay them on the dice.
    const state = await restock(browser, { player: KIT, title: 'lakes', edit: (s, me) => void (me.fish = 12) });
    const me = state.players.find((p) => !p.isBot).id;

    const brick = await held(browser, me, 'brick');
    await sectionButton(browser, 'fish', '1 Resource').click();
    await chooseInDialog('Fish Trade', 'Brick');
    assert.equal(await held(browser, me, 'brick'), brick + 1);
    assert.equal(await fish(), 10);

    const vp = await points(browser, me);
    await sectionButton(browser, 'fish', '1 VP').click();
    await browser.waitUntil(async () => (await points(browser, me)) === vp + 1, { timeout: 5000, timeoutMsg: 'a point for seven fish' });
    assert.equal(await fish(), 3);
    assert.equal(await sectionButton(browser, 'fish', '1 VP').isEnabled(), false, 'three fish buy no point');

    // A turn later, with what the dice paid meanwhile.
    await nextTurn(browser);
    const [wood, left] = [await held(browser, me, 'wood'), await fish()];
    await sectionButton(browser, 'fish', '1 Resource').click();
    await chooseInDialog('Fish Trade', 'Wood');
    assert.equal(await held(browser, me, 'wood'), wood + 1);
    assert.equal(await fish(), left - 2);
    await picture('expansion-lakes-markets.png');
  });

  it('Voyagers: a gold pick and maritime routes on a sea board', { timeout: CASE_TIMEOUT_MS }, async () => {
    await begin(['Voyagers']);
    const state = await restock(browser, {
      player: KIT,
      title: 'voyagers',
      edit: async (s, me) => {
        // Goods, as the dice would pay them, and a shore where the board's deal gave none.
        fillHand(me, 6);
        assert.ok(await roomFor(s, me.id, oneRouteOf(me.id, 'legalMaritimeEdges')), 'room on the board for a maritime route of the person');
        // The dice have just paid a gold field of the person's.
        Object.assign(s, { phase: 'choose_gold', pendingGoldChoice: { queue: [me.id] }, message: `${me.name}: choose a resource from gold` });
      },
    });
    const me = state.players.find((p) => !p.isBot).id;

    const dialog = await browser.$('[role="dialog"]');
    await dialog.waitForExist({ timeout: 5000 });
    assert.match(await dialog.getText(), /🪙 Gold Field/);
    assert.match(await dialog.getText(), /choose a resource:/);
    await chooseInDialog('Gold Field', 'Brick');
    assert.equal(await held(browser, me, 'brick'), 7);

    const maritime = () => browser.$$('[data-route="maritime"]').length;
    const routes = await maritime();
    await panelButton(browser, 'Maritime').click();
    await clickGlowing('side');
    await browser.waitUntil(async () => (await maritime()) === routes + 1, { timeout: 5000, timeoutMsg: 'a maritime route drawn' });

    await nextTurn(browser);
    await picture('expansion-voyagers.png');
  });

  it('all five together: a balloon, an army, an improvement and fish on one board under fog', { timeout: CASE_TIMEOUT_MS }, async () => {
    await begin(['Empires'], {
      before: async () => {
        await browser.$('button=Turn on Empires + all modules').click();
        for (const name of ['Voyagers', 'Cities & Guards', 'Lakes & Markets', 'Water & Steam'])
          await browser.$(`//button[span[normalize-space()="✓ ${name}"]]`).waitForExist({ timeout: 5000 });
      },
    });
    const state = await restock(browser, {
      player: KIT,
      title: 'all five',
      edit: (s, me) => {
        // Goods, commodities and fish, as the dice would pay them.
        fillHand(me);
        for (const commodity of Object.keys(me.commodities)) me.commodities[commodity] = 4;
        me.fish = 8;
      },
    });
    const me = state.players.find((p) => !p.isBot).id;
    await assertFogKeepsOff(browser, state, me);
    for (const section of ['waterSteam', 'empires', 'citiesGuards', 'fish'])
      assert.ok(await browser.$(`[data-testid="expansion-${section}"]`).isExisting(), `the ${section} section shows`);

    let before = await drawnUnits(browser);
    await sectionButton(browser, 'waterSteam', 'Balloon').click();
    await clickGlowing('corner');
    await newUnit(before);

    before = await drawnUnits(browser);
    await sectionButton(browser, 'empires', 'Army').click();
    // On a sea board the person's towns may stand on water: then the army goes on a road's midway.
    await clickGlowing('any');
    await newUnit(before);

    await improve('science', 1);

    const vp = await points(browser, me);
    await sectionButton(browser, 'fish', '1 VP').click();
    await browser.waitUntil(async () => (await points(browser, me)) === vp + 1, { timeout: 5000, timeoutMsg: 'a point for seven fish' });
    await picture('expansion-all-five.png');

    await nextTurn(browser);
    const now = await restock(browser, { player: KIT, title: 'all five', edit: () => {} });
    await assertFogKeepsOff(browser, now, me);
  });
});
