import { COSTUME_PRESETS, costumesEqual, type Costume } from '@lurq/core';
import { describe, expect, it } from 'vitest';
import { chooseCostumePart, clashesWithWorn, costumeCellSize, parseCostumeTarget } from './costume-editing';

const holding: Costume = { body: 'c01', expression: 'w01', held: 't01' };

describe('costume editing', () => {
  it.each([
    [
      'a pet that clashes with the prop takes the prop off',
      holding,
      'pet',
      'p12',
      { body: 'c01', expression: 'w01', pet: 'p12' },
    ],
    [
      'a prop that clashes with the pet takes the pet off',
      { body: 'c01', pet: 'p12' },
      'held',
      't02',
      { body: 'c01', held: 't02' },
    ],
    ['a pet that fits keeps the prop', holding, 'pet', 'p01', { ...holding, pet: 'p01' }],
    ['"none" takes an optional slot off', holding, 'held', null, { body: 'c01', expression: 'w01' }],
    ['the body is never taken off', holding, 'body', null, holding],
  ] as const)('%s', (_, costume, slot, part, expected) => {
    expect(chooseCostumePart(costume, slot, part)).toEqual(expected);
  });

  it('fades only parts that clash with what is worn', () => {
    expect(clashesWithWorn(holding, 'pet', 'p12')).toBe(true);
    expect(clashesWithWorn(holding, 'pet', 'p01')).toBe(false);
    expect(clashesWithWorn({ body: 'c01', pet: 'p04' }, 'held', 't07')).toBe(true);
    expect(clashesWithWorn(holding, 'hat', 'h01')).toBe(false);
  });

  it('outlines a preset only when all eight slots match', () => {
    const captain = COSTUME_PRESETS.find((preset) => preset.id === 'captain')!.costume;
    expect(costumesEqual({ ...captain }, captain)).toBe(true);
    expect(costumesEqual(chooseCostumePart(captain, 'glasses', 'e01'), captain)).toBe(false);
  });

  it.each([
    ['me', 'me'],
    ['profile', 'profile'],
    ['ai', 'ai'],
    ['anything', 'ai'],
    [null, 'ai'],
  ])('reads the target %s as %s', (value, target) => {
    expect(parseCostumeTarget(value)).toBe(target);
  });

  it('sizes five cells from the measured width', () => {
    expect(costumeCellSize(347)).toBe(63);
  });
});
