import { describe, expect, it } from 'vitest';
import type { Hex, Unit, Vertex } from '../engine/gameState';
import { harborBadgePoint, pipSpots, shadeColor, showsNumberToken, unitAnchor } from './drawingRules';

describe('shadeColor', () => {
  it.each([
    ['#d8c9a3', 0.1, '#f2e3bd'],
    ['#3b7d3b', -0.12, '#1c5e1c'],
    ['#1e3a5f', -0.12, '#001b40'],
    ['#f0f0f0', 0.5, '#ffffff'],
  ])('%s by %s is %s', (color, amount, expected) => {
    expect(shadeColor(color, amount)).toBe(expected);
  });
});

describe('number tokens', () => {
  const hex = (resource: Hex['resource'], number: number | null, overlay?: Hex['overlay']) => ({ resource, number, overlay });
  it.each([
    ['a wood tile with 5', hex('wood', 5), true],
    ['a desert with a number', hex('desert', 9), false],
    ['a desert with oil', hex('desert', 9, 'oil'), true],
    ['a sea tile with a number', hex('sea', 4), false],
    ['a sea tile with fish', hex('sea', 4, 'fish'), true],
    ['a tile without a number', hex('ore', null), false],
  ])('%s: token %s', (_, h, shown) => {
    expect(showsNumberToken(h)).toBe(shown);
  });

  it.each([
    [6, 5],
    [8, 5],
    [12, 1],
    [2, 1],
    [10, 3],
    [7, 0],
  ])('%i has %i pips', (number, pips) => {
    expect(pipSpots(number)).toHaveLength(pips);
  });
});

describe('unitAnchor', () => {
  const city: Vertex = { id: '10,0', x: 10, y: 0, hexes: [], owner: 0, type: 'city' };
  const empty: Vertex = { id: '50,0', x: 50, y: 0, hexes: [], owner: null, type: null };
  const board = { vertices: [city, empty], edges: [{ id: '10,0|50,0', v1: '10,0', v2: '50,0', owner: 0 }] };
  const unit = (kind: Unit['kind'], vertexId: string | null, edgeId: string | null = null): Unit => ({ id: 'u', owner: 0, kind, vertexId, edgeId, movedThisTurn: false });

  it.each([
    ['an army beside a city', unit('army', '10,0'), { x: 26, y: 2 }],
    ['a fleet below the army at the same city', unit('fleet', '10,0'), { x: 26, y: 14 }],
    ['an army on an empty corner', unit('army', '50,0'), { x: 50, y: 0 }],
    ['a balloon above its corner', unit('balloon', '50,0'), { x: 50, y: -22 }],
    ['a unit on a side, at its midpoint', unit('army', null, '10,0|50,0'), { x: 30, y: 0 }],
    ['a unit on a missing corner', unit('army', '99,99'), null],
    ['a unit on neither', unit('army', null), null],
  ])('%s', (_, u, expected) => {
    expect(unitAnchor(board, u)).toEqual(expected);
  });
});

describe('harbour badge placement', () => {
  const land: Hex = { id: '0,0', q: 0, r: 0, x: 0, y: 0, resource: 'wood', number: 5 };
  const sea: Hex = { id: '1,0', q: 1, r: 0, x: 100, y: 0, resource: 'sea', number: null };
  const byId = new Map([land, sea].map((h) => [h.id, h]));

  it('puts the badge 22 out to sea between land and sea', () => {
    const corner: Vertex = { id: '50,30', x: 50, y: 30, hexes: ['0,0', '1,0'], owner: null, type: null };
    expect(harborBadgePoint(corner, byId)).toEqual({ x: 72, y: 30 });
  });

  it('puts the badge 20 outward from the board centre without sea', () => {
    const corner: Vertex = { id: '0,-52', x: 0, y: -52, hexes: ['0,0'], owner: null, type: null };
    expect(harborBadgePoint(corner, byId)).toEqual({ x: 0, y: -72 });
  });
});
