import { beforeAll, describe, expect, it } from 'vitest';
import { catalogue } from '../engine/catalogue';
import { loadEngine } from '../engine/engine';
import {
  chooseBaseGame,
  initialChoices,
  localPlayers,
  readVpTarget,
  setBotCount,
  setBotDoctrine,
  setDeathmatch,
  setHumanCount,
  setPlayerColor,
  stepVpTarget,
  toggleModule,
  type ExpansionFlag,
  type SetupChoices,
} from './setupChoices';

beforeAll(() => loadEngine());

type Step = (c: SetupChoices) => SetupChoices;
const run = (...steps: Step[]) => steps.reduce((c, step) => step(c), initialChoices());
const toggle = (flag: ExpansionFlag): Step => (c) => toggleModule(c, flag);
const onFlags = (c: SetupChoices) => Object.entries(c.expansions).filter(([, on]) => on).map(([flag]) => flag);

describe('the player sliders', () => {
  it.each([
    ['one human, bots to 0', [(c: SetupChoices) => setBotCount(c, 0)], 3, 0],
    ['ten humans', [(c: SetupChoices) => setHumanCount(c, 10)], 10, 0],
    ['ten humans, then bots to 9', [(c: SetupChoices) => setHumanCount(c, 10), (c: SetupChoices) => setBotCount(c, 9)], 1, 9],
    ['two humans, bots to 0', [(c: SetupChoices) => setHumanCount(c, 2), (c: SetupChoices) => setBotCount(c, 0)], 3, 0],
    ['humans to 1 with no bots', [(c: SetupChoices) => setBotCount(c, 0), (c: SetupChoices) => setHumanCount(c, 1)], 1, 2],
  ])('%s gives %i humans and %i bots', (_, steps, humans, bots) => {
    const c = run(...steps);
    expect([c.humanCount, c.botCount]).toEqual([humans, bots]);
  });

  it('keeps one colour per player: new players take the first unused colour, bots keep theirs by position', () => {
    const palette = catalogue().playerPalette;
    let c = run((c) => setPlayerColor(c, 1, palette[7]));
    expect(c.playerColors).toEqual([palette[0], palette[7], palette[2], palette[3]]);
    c = setBotCount(c, 5);
    expect(c.playerColors).toEqual([palette[0], palette[7], palette[2], palette[3], palette[1], palette[4]]);
    // A second human takes the first bot's colour entry; the bots' colours move along.
    c = setHumanCount(c, 2);
    const players = localPlayers(c);
    expect(players.map((p) => p.name)).toEqual(['You', 'Player 2', 'Bot Alpha', 'Bot Beta', 'Bot Gamma', 'Bot Delta', 'Bot Epsilon']);
    expect(players[2].color).toBe(palette[2]);
    c = setBotCount(c, 1);
    expect(c.playerColors).toEqual([palette[0], palette[7], palette[2]]);
  });

  it('keeps the leading bot doctrines and pads new bots with the table choice', () => {
    let c = run((c) => setBotDoctrine(c, 0, 2), (c) => setBotDoctrine(c, 2, 4));
    expect(c.botDoctrines).toEqual([2, null, 4]);
    c = setBotCount(c, 2);
    expect(c.botDoctrines).toEqual([2, null]);
    c = setBotCount(c, 4);
    expect(c.botDoctrines).toEqual([2, null, null, null]);
  });

  it('drops "Your seat" back to Random when the players no longer reach it', () => {
    let c = run((c) => ({ ...c, seatChoice: 4 }));
    expect(setBotCount(c, 2).seatChoice).toBe('random');
    c = { ...setBotCount(c, 5), seatChoice: 6 };
    expect(setBotCount(c, 5).seatChoice).toBe(6);
  });
});

describe('the module cascade', () => {
  it.each<[string, Step[], string[]]>([
    ['fleets bring Empires', [toggle('empiresMaritime')], ['empires', 'empiresMaritime']],
    ['shore choice brings Empires', [toggle('empiresShoreChoice')], ['empires', 'empiresShoreChoice']],
    ['rubble clear alone leaves Empires off', [toggle('empiresRubbleClear')], ['empiresRubbleClear']],
    [
      'Empires off takes its options with it',
      [toggle('voyagers'), toggle('empiresMaritime'), toggle('empiresRubbleClear'), toggle('empiresShoreChoice'), toggle('empires')],
      ['voyagers'],
    ],
    ['the base button clears every flag', [toggle('voyagers'), toggle('empiresMaritime'), chooseBaseGame], []],
  ])('%s', (_, steps, flags) => {
    expect(onFlags(run(...steps))).toEqual(flags);
  });

  it('clears the Deathmatch switch with Empires, but not with the base button', () => {
    const armed = run(toggle('empires'), (c) => setDeathmatch(c, true));
    expect(toggle('empires')(armed).deathmatch).toBe(false);
    expect(chooseBaseGame(armed).deathmatch).toBe(true);
  });

  it('lets Water & Steam set all four fog switches either way, whatever was chosen before', () => {
    const mixed = run((c) => ({ ...c, fogOfWar: { enabled: true, fogTiles: false, fogEnemy: true, fogPorts: false } }));
    const on = toggle('waterSteam')(mixed);
    expect(on.fogOfWar).toEqual({ enabled: true, fogTiles: true, fogEnemy: true, fogPorts: true });
    expect(toggle('waterSteam')({ ...on, fogOfWar: { ...on.fogOfWar, fogPorts: false } }).fogOfWar).toEqual({
      enabled: false,
      fogTiles: false,
      fogEnemy: false,
      fogPorts: false,
    });
  });
});

describe('the points target', () => {
  it('follows the modules until it is set by hand', () => {
    const empires = run(toggle('empires'));
    expect(empires.vpTarget).toBe(13);
    expect(toggle('empires')(empires).vpTarget).toBe(10);
    const raised = stepVpTarget(empires, 1);
    expect(raised.vpTarget).toBe(14);
    expect(toggle('empires')(raised).vpTarget).toBe(14);
  });

  it.each([
    ['', 10],
    ['0', 10],
    ['abc', 10],
    ['2', 3],
    ['25', 25],
    [' 12 ', 12],
    ['80', 50],
    ['-4', 3],
  ])('reads the typed text %j as %i', (text, target) => {
    expect(readVpTarget(text)).toBe(target);
  });

  it('does not step past 3 or 50', () => {
    expect(stepVpTarget({ ...initialChoices(), vpTarget: 3 }, -1).vpTarget).toBe(3);
    expect(stepVpTarget({ ...initialChoices(), vpTarget: 50 }, 1).vpTarget).toBe(50);
  });
});
