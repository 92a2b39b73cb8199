// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { Query } from '../../engine/askEngine';
import type { ExpansionFlags, GameState, Unit } from '../../engine/gameState';
import { engineAskBut, engineGame, fakeAsk, withState, NO_EXPANSIONS } from '../testSupport';
import { rulesCatalogue } from '../../engine/play';
import type { UiMode } from '../uiMode';
import { ExpansionPanel, expansionPanelAnswers, hostileNote, type ExpansionPanelProps } from './ExpansionPanel';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
afterEach(cleanup);


// Ann (player 0, human) building, with the given modules on.
function building(on: Partial<ExpansionFlags>, change: (s: GameState) => void = () => {}): GameState {
  return withState(game, (s) => {
    s.phase = 'build';
    s.currentPlayer = 0;
    s.expansions = { ...NO_EXPANSIONS, ...on };
    change(s);
  });
}

const unitOf = (id: string, owner: number, kind: Unit['kind'], movedThisTurn = false): Unit => ({
  id,
  owner,
  kind,
  vertexId: game.vertices[owner * 3].id,
  edgeId: null,
  movedThisTurn,
});

// The engine allows every build and target control unless a test says
// otherwise; every other answer is the engine's own.
const yes = () => true;
const BUILD_CONTROLS = { canBuyBalloon: yes, canBuyRailroad: yes, canBuildArmy: yes, canBuildFleet: yes, canTakeHostileAction: yes };

function panel(state: GameState, over: Partial<ExpansionPanelProps> = {}) {
  const props: ExpansionPanelProps = {
    state,
    mode: null,
    setMode: vi.fn(),
    selectedUnit: null,
    setSelectedUnit: vi.fn(),
    onBuyImprovement: vi.fn(),
    onTradeFish: vi.fn(),
    onTradeFishResource: vi.fn(),
    onPlayProgress: vi.fn(),
    onBuyRailroad: vi.fn(),
    ask: engineAskBut(state, BUILD_CONTROLS),
    ...over,
  };
  render(<ExpansionPanel {...props} />);
  return props;
}

const button = (name: RegExp | string) => screen.getByRole('button', { name }) as HTMLButtonElement;

describe('ExpansionPanel', () => {
  it.each<[string, () => GameState]>([
    ['a game without expansions', () => building({})],
    ['a phase other than build', () => building({ waterSteam: true, empires: true }, (s) => void (s.phase = 'roll'))],
    ["a bot's turn", () => building({ waterSteam: true, citiesGuards: true }, (s) => void (s.currentPlayer = 1))],
  ])('shows nothing in %s', (_name, state) => {
    panel(state());
    expect(screen.queryByTestId('expansion-panel')).toBeNull();
  });

  it.each<[string, Partial<ExpansionFlags>, string[]]>([
    ['Water & Steam', { waterSteam: true }, ['waterSteam', 'fish']],
    ['Empires', { empires: true }, ['empires']],
    ['Cities & Guards', { citiesGuards: true }, ['citiesGuards']],
    ['Lakes & Markets', { lakesMarkets: true }, ['fish']],
    ['all at once', { waterSteam: true, empires: true, citiesGuards: true, lakesMarkets: true }, ['waterSteam', 'empires', 'citiesGuards', 'fish']],
  ])('stacks the sections of %s in order', (_name, on, sections) => {
    panel(building(on));
    const shown = [...screen.getByTestId('expansion-panel').querySelectorAll('[data-testid^="expansion-"]')].map((el) =>
      el.getAttribute('data-testid')!.replace('expansion-', ''),
    );
    expect(shown).toEqual(sections);
  });

  it('asks every question in one call and disables what the engine refuses', () => {
    const calls: Query[][] = [];
    const state = building({ waterSteam: true, empires: true, empiresMaritime: true }, (s) => void (s.units = [unitOf('a1', 0, 'army')]));
    const refuse = engineAskBut(state, { canBuyBalloon: () => false, canBuyRailroad: () => true, canBuildArmy: () => false, canBuildFleet: () => true, canTakeHostileAction: () => true });
    panel(state, { ask: (queries) => (calls.push([...queries]), refuse(queries)) });
    expect(calls).toHaveLength(1);
    expect(calls[0]).toEqual([
      ['canBuyBalloon'],
      ['canBuyRailroad'],
      ['canBuildArmy'],
      ['canBuildFleet'],
      ['canTakeHostileAction'],
      ['fishTradesEnabled'],
      ['raidersAttackStep'],
      ['improvementTopLevel'],
      ...['trade', 'politics', 'science'].flatMap((id) => [
        ['canImproveTrack', id],
        ['improvementCost', 0, id],
      ]),
      ...['resource', 'road', 'moveBandit', 'vp'].map((type) => ['canPayFish', type]),
    ]);
    expect(button(/Balloon/).disabled).toBe(true);
    expect(button(/Railroad/).disabled).toBe(false);
    expect(button(/Army/).disabled).toBe(true);
    expect(button(/Fleet/).disabled).toBe(false);
    expect(button('Attack').disabled).toBe(false);
  });

  it('fails loudly on a figure the engine does not give', () => {
    const state = building({ citiesGuards: true });
    expect(() => expansionPanelAnswers(state, fakeAsk({}))).toThrow('The engine gave no answer to ["raidersAttackStep"]: undefined.');
    expect(() => expansionPanelAnswers(state, engineAskBut(state, { improvementCost: () => 'two' }))).toThrow(/improvementCost/);
  });

  it('asks the engine itself when no answers are handed in', async () => {
    const steam = await engineGame({ expansions: { waterSteam: true } });
    const balloonPrice = rulesCatalogue().balloonCost;
    const at = (resources: GameState['players'][number]['resources']) =>
      withState(steam, (s) => {
        s.phase = 'build';
        s.currentPlayer = 0;
        s.players[0].resources = resources;
      });
    panel(at({}), { ask: undefined });
    expect(button(/Balloon/).disabled).toBe(true);
    cleanup();
    panel(at(balloonPrice), { ask: undefined });
    expect(button(/Balloon/).disabled).toBe(false);
  });

  it.each<[string, Partial<GameState>, string]>([
    ['budget 2 with one spent', { hostileActionsBudget: 2, hostileActionsUsed: 1 }, ' · hostile 1/2'],
    ['no budget and nothing used', { hostileActionsBudget: 0, hostileActionsUsed: 0, hostileUsed: false }, ''],
    ['used without a count', { hostileActionsBudget: 0, hostileActionsUsed: undefined, hostileUsed: true }, ' · hostile used'],
    ['more spent than budgeted', { hostileActionsBudget: 1, hostileActionsUsed: 3 }, ' · hostile 0/1'],
  ])('writes the hostile note for %s', (_name, fields, note) => {
    const state = building({ empires: true }, (s) => Object.assign(s, fields));
    expect(hostileNote(state)).toBe(note);
    panel(withState(state, (s) => void (s.players[0].forces = 3)));
    expect(screen.getByTestId('expansion-empires').firstElementChild!.textContent).toBe(`Empires · forces left 3${note}`);
  });

  it('lets a player whose only unit is a balloon move it but not attack', () => {
    panel(building({ empires: true, empiresRubbleClear: true }, (s) => void (s.units = [unitOf('b1', 0, 'balloon')])));
    expect(button('Move unit').disabled).toBe(false);
    for (const name of ['Attack', 'Seize route', 'Clear rubble']) expect(button(name).disabled).toBe(true);
  });

  it('disables Move unit when every own unit has moved', () => {
    panel(building({ empires: true }, (s) => void (s.units = [unitOf('a1', 0, 'army', true), unitOf('x', 1, 'army')])));
    expect(button('Move unit').disabled).toBe(true);
  });

  it.each<[string, UiMode, UiMode, boolean]>([
    ['🪖 Army', null, 'army', true],
    ['🪖 Army', 'army', null, true],
    ['Attack', null, 'unit_attack', false],
    ['Seize route', 'unit_attack', 'break_route', false],
  ])('%s from mode %s sets %s (drops the selection: %s)', (name, from, to, drops) => {
    const state = building({ empires: true }, (s) => void (s.units = [unitOf('a1', 0, 'army')]));
    const props = panel(state, { mode: from, selectedUnit: 'a1' });
    fireEvent.click(button(new RegExp(name)));
    expect(props.setMode).toHaveBeenCalledExactlyOnceWith(to);
    if (drops) expect(props.setSelectedUnit).toHaveBeenCalledWith(null);
    else expect(props.setSelectedUnit).not.toHaveBeenCalled();
  });

  it.each<[UiMode, string | null, string]>([
    ['unit_attack', null, 'Click one of your units on the board first.'],
    ['unit_attack', 'a1', 'Click an enemy unit across a gap, or an enemy town/city.'],
    ['unit_move', 'moved', 'This unit already moved this turn. Pick another, or end turn.'],
    ['unit_move', 'a1', 'Click a glowing node or midway on this continuous route (not a separate segment).'],
    ['army', 'a1', 'Click a friendly town/city, or the glowing midway on your road.'],
  ])('in mode %s with selection %s helps: %s', (mode, selected, line) => {
    const moved = { ...unitOf('moved', 0, 'army', true), vertexId: game.vertices[1].id };
    const state = building({ empires: true }, (s) => void (s.units = [unitOf('a1', 0, 'army'), moved]));
    panel(state, { mode, selectedUnit: selected });
    expect(screen.getByText(line)).toBeTruthy();
  });

  it('shows the last battle with both sides’ swords', () => {
    const state = building({ empires: true }, (s) => void (s.lastBattle = { id: 'b', outcome: 'conquer', attack: { sword: 3 }, defense: { sword: 1 } }));
    panel(state);
    expect(screen.getByText('Last battle: conquer (⚔3/1)')).toBeTruthy();
  });

  it.each<[string, number, number, boolean, string]>([
    ['level 5 is closed whatever is held, with no price', 5, 9, false, '5/5'],
    ['level 2 needs 3 of its commodity', 2, 2, false, '2/53🪙'],
    ['level 2 with 3 of its commodity', 2, 3, true, '2/53🪙'],
    ['level 0 needs 1', 0, 1, true, '0/51🪙'],
  ])('improvement track: %s', (_name, level, coins, enabled, figures) => {
    const state = building({ citiesGuards: true }, (s) => {
      s.players[0].improvements = { trade: level };
      s.players[0].commodities = { coin: coins };
    });
    const props = panel(state);
    const tile = screen.getByTestId('track-trade') as HTMLButtonElement;
    expect(tile.disabled).toBe(!enabled);
    expect(tile.textContent).toBe(`⚖️Trade${figures}`);
    fireEvent.click(tile);
    expect(props.onBuyImprovement).toHaveBeenCalledTimes(enabled ? 1 : 0);
    if (enabled) expect(props.onBuyImprovement).toHaveBeenCalledWith('trade');
  });

  it('sets the guard modes without toggling; only Place needs a piece', () => {
    const props = panel(building({ citiesGuards: true }, (s) => void (s.players[0].pieces.guards = 2)), { mode: 'guard_place', selectedUnit: 'x' });
    expect(screen.getByText('Guards (2 left)')).toBeTruthy();
    fireEvent.click(button('⚔️ Place'));
    fireEvent.click(button('⬆️ Upgrade'));
    expect(props.setMode).toHaveBeenNthCalledWith(1, 'guard_place');
    expect(props.setMode).toHaveBeenNthCalledWith(2, 'guard_upgrade');
    expect(props.setSelectedUnit).not.toHaveBeenCalled();
    cleanup();
    panel(building({ citiesGuards: true }, (s) => void (s.players[0].pieces.guards = 0)));
    expect(button('⚔️ Place').disabled).toBe(true);
    expect(button('⬆️ Upgrade').disabled).toBe(false);
    expect(button('🔴 Activate').disabled).toBe(false);
  });

  it('shows the raiders and plays a progress card by its place in the hand', () => {
    const state = building({ citiesGuards: true }, (s) => {
      s.barbarianPosition = 4;
      s.players[0].progressCards = [{ type: 'unknown_card' }, { type: 'caravan' }];
    });
    const props = panel(state);
    expect(screen.getByText('⚔️ Raiders: 4/7')).toBeTruthy();
    expect(screen.getByText('Progress Cards')).toBeTruthy();
    const caravan = button(/Caravan/);
    expect(caravan.textContent).toBe('🐪 CaravanTake 2 of one resource from the bank.');
    expect(caravan.querySelector('b')!.textContent).toBe('Caravan');
    fireEvent.click(caravan);
    expect(props.onPlayProgress).toHaveBeenCalledExactlyOnceWith(1);
  });

  it('offers the fish benefits the catch pays for', () => {
    const props = panel(building({ lakesMarkets: true }, (s) => void (s.players[0].fish = 4)));
    expect(screen.getByText('🐟 Fish: 4')).toBeTruthy();
    expect(button(/1 Resource/).disabled).toBe(false);
    expect(button(/1 Road/).disabled).toBe(false);
    expect(button(/Move Bandit/).disabled).toBe(true);
    expect(button(/1 VP/).disabled).toBe(true);
    fireEvent.click(button(/1 Resource/));
    fireEvent.click(button(/1 Road/));
    expect(props.onTradeFishResource).toHaveBeenCalledTimes(1);
    expect(props.onTradeFish).toHaveBeenCalledExactlyOnceWith('road');
  });

  describe('Water & Steam', () => {
    it('toggles the balloon mode, dropping the selection, and reports a railroad', () => {
      const props = panel(building({ waterSteam: true }), { selectedUnit: 'x' });
      fireEvent.click(button(/Balloon/));
      fireEvent.click(button(/Railroad/));
      expect(props.setSelectedUnit).toHaveBeenCalledWith(null);
      expect(props.setMode).toHaveBeenCalledExactlyOnceWith('balloon');
      expect(props.onBuyRailroad).toHaveBeenCalledTimes(1);
    });

    it.each<[number, string]>([
      [1, 'Place 1 rail segment (road mode).'],
      [2, 'Place 2 rail segments (road mode).'],
    ])('counts %i free rail segments', (n, line) => {
      panel(building({ waterSteam: true }, (s) => Object.assign(s, { freeRoads: n, freeRoadsAreRail: true })));
      expect(screen.getByText(line)).toBeTruthy();
    });

    it('moves a balloon without Empires', () => {
      const state = building({ waterSteam: true }, (s) => void (s.units = [unitOf('b1', 0, 'balloon')]));
      const props = panel(state, { selectedUnit: 'b1' });
      fireEvent.click(button('🎈 Move balloon'));
      expect(props.setMode).toHaveBeenCalledExactlyOnceWith('unit_move');
      expect(props.setSelectedUnit).not.toHaveBeenCalled();
    });

    it.each<[string, Partial<ExpansionFlags>, [owner: number, moved: boolean], boolean | null]>([
      ['no balloon owned', {}, [1, false], null],
      ['the balloon has moved', {}, [0, true], false],
      ['Empires offers its own move', { empires: true }, [0, false], null],
    ])('balloon move control with %s', (_name, on, [owner, moved], enabled) => {
      panel(building({ waterSteam: true, ...on }, (s) => void (s.units = [unitOf('b1', owner, 'balloon', moved)])));
      const control = screen.queryByRole('button', { name: '🎈 Move balloon' }) as HTMLButtonElement | null;
      expect(control === null ? null : !control.disabled).toBe(enabled);
    });
  });
});
