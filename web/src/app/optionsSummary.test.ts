import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../engine/engine';
import { lanOptionsSummary, optionsLabel } from './optionsSummary';

// The modules' names and their points targets are the engine's.
beforeAll(async () => {
  await loadEngine();
});

describe('options summaries', () => {
  it.each([
    [{}, "Brenni's (base)"],
    [{ expansions: { voyagers: true, empires: true, empiresMaritime: true, empiresRubbleClear: true }, fogOfWar: { enabled: true } }, 'Voyagers · Empires (Maritime, Rubble) · FoW'],
    [{ expansions: { citiesGuards: true, empires: true }, deathmatch: true }, 'Cities & Guards · Empires · Deathmatch'],
  ])('optionsLabel %j', (game, label) => {
    expect(optionsLabel(game)).toBe(label);
  });

  it.each([
    [undefined, 'Brennix (base)'],
    [{ expansions: { voyagers: true, empires: true }, vpTarget: 13 }, 'Voyagers · Empires · 13 VP'],
    [{ expansions: { voyagers: true, empires: true }, vpTarget: 13, deathmatch: true }, 'Voyagers · Empires · Deathmatch'],
    [{}, 'base · 10 VP'],
    [{ expansions: { empires: true } }, 'Empires · 13 VP'],
    [{ expansions: { waterSteam: true, citiesGuards: true, lakesMarkets: true }, vpTarget: 0 }, 'Cities & Guards · Lakes & Markets · Water & Steam · 10 VP'],
  ])('lanOptionsSummary(%j) is %j', (options, text) => {
    expect(lanOptionsSummary(options)).toBe(text);
  });
});
