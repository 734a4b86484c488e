import { describe, expect, it } from 'vitest';
import { COSTUME_PART_IDS, COSTUME_Z_ORDER, isHeldPetConflict } from './costume-catalogue.ts';
import { COSTUME_PRESETS, randomCostume } from './costume-presets.ts';
import {
  decodeCostume,
  decodeCostumeDetailed,
  encodeCostume,
  isCostumeValue,
  withExpression,
} from './costume-value.ts';

/** A small seeded generator so the draw counts are the same on every run. */
function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

describe('costume value', () => {
  it.each([
    ['a hat slot holding a face', '{"type":"octo","hat":"w01"}', { body: 'c01' }, ['hat']],
    ['no body', '{"type":"octo","expression":"w03"}', { body: 'c01', expression: 'w03' }, []],
    ['an unknown part', '{"type":"octo","body":"c18","pet":"p14"}', { body: 'c01', pet: 'p14' }, ['body']],
    ['a number in a slot', '{"type":"octo","body":"c02","glasses":5}', { body: 'c02' }, ['glasses']],
    ['empty and null slots', '{"type":"octo","body":"c02","hat":"","pet":null}', { body: 'c02' }, []],
    ['unknown keys', '{"type":"octo","body":"c03","wings":"x"}', { body: 'c03' }, []],
  ])('decodes %s', (_, text, costume, dropped) => {
    expect(decodeCostumeDetailed(text)).toEqual({ costume, droppedSlots: dropped });
    expect(decodeCostume(text)).toEqual(costume);
  });

  it.each([
    ['a leading space', ' {"type":"octo","body":"c01"}'],
    ['another type', '{"type":"squid","body":"c01"}'],
    ['no type', '{"body":"c01"}'],
    ['an array', '[{"type":"octo"}]'],
    ['broken JSON', '{"type":"octo",'],
    ['a photo URL', 'https://cdn.example/a.png'],
    ['nothing', null],
  ])('is not a costume: %s', (_, text) => {
    expect(isCostumeValue(text)).toBe(false);
    expect(decodeCostumeDetailed(text)).toBeNull();
  });

  it('encodes type first and the slots in slot order, whatever the key order it was built in', () => {
    const text = '{"type":"octo","body":"c01","expression":"w13","hat":"h19","held":"t01"}';
    expect(encodeCostume({ held: 't01', hat: 'h19', body: 'c01', expression: 'w13' })).toBe(text);
    expect(
      encodeCostume(decodeCostume('{"held":"t01","hat":"h19","type":"octo","expression":"w13","body":"c01"}')!),
    ).toBe(text);
  });

  it('changes only the face, and only to a known face', () => {
    const value = '{"type":"octo","body":"c04","expression":"w01"}';
    expect(withExpression(value, 'w09')).toBe('{"type":"octo","body":"c04","expression":"w09"}');
    expect(withExpression(value, 'w99')).toBe(value);
    expect(withExpression(value, 'h01')).toBe(value);
    expect(withExpression('octopus-pink', 'w09')).toBe('octopus-pink');
  });
});

describe('costume catalogue', () => {
  it('has 106 parts drawn body first and hat last', () => {
    expect(COSTUME_PART_IDS).toHaveLength(106);
    expect(COSTUME_Z_ORDER).toEqual(['body', 'necklace', 'expression', 'mustache', 'glasses', 'held', 'pet', 'hat']);
  });

  it.each([
    ['t01', 'p12', true],
    ['t04', 'p02', true],
    ['t01', 'p01', false],
    ['t03', 'p04', false],
    ['t01', undefined, false],
    [undefined, 'p12', false],
  ])('held %s with pet %s conflicts: %s', (held, pet, conflict) => {
    expect(isHeldPetConflict(held, pet)).toBe(conflict);
  });

  it('offers presets that are valid costumes without clashing props', () => {
    for (const { costume } of COSTUME_PRESETS) {
      expect(decodeCostume(encodeCostume(costume))).toEqual(costume);
      expect(isHeldPetConflict(costume.held, costume.pet)).toBe(false);
    }
  });
});

describe('random costume', () => {
  it('never pairs a clashing prop and pet, and wears a hat about 55 % of the time', () => {
    const random = seeded(20240611);
    let hats = 0;
    let bothWorn = 0;
    // Counted rather than asserted per draw: ten thousand expectations are slow on a loaded machine.
    const clashing: unknown[] = [];
    const unreadable: unknown[] = [];
    for (let draw = 0; draw < 10_000; draw += 1) {
      const costume = randomCostume(random);
      if (isHeldPetConflict(costume.held, costume.pet)) clashing.push(costume);
      if (encodeCostume(decodeCostume(encodeCostume(costume))!) !== encodeCostume(costume)) unreadable.push(costume);
      if (costume.hat) hats += 1;
      if (costume.held && costume.pet) bothWorn += 1;
    }
    expect(clashing).toEqual([]);
    expect(unreadable).toEqual([]);
    expect(hats / 10_000).toBeGreaterThan(0.53);
    expect(hats / 10_000).toBeLessThan(0.57);
    // Clashing pets are replaced rather than dropped whenever another pet fits.
    expect(bothWorn).toBeGreaterThan(2500);
  });
});
