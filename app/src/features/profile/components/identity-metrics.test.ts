import { describe, expect, it } from 'vitest';
import { identityAvatarSize, nicknameFontSize } from './identity-metrics';

describe('identity block sizes', () => {
  it.each<[number, number]>([
    [250, 84],
    [300, 90],
    [400, 118],
  ])('a %d px block has a %d px avatar', (width, size) => {
    expect(identityAvatarSize(width)).toBe(size);
  });

  it.each<[string, string, number, number]>([
    ['a short name takes the largest size', 'Mira', 300, 31],
    ['a long lower-case name sizes to the width', 'a'.repeat(25), 300, 300 / (25 * 0.56)],
    ['a name that needs less than 19 shrinks to fit', '好'.repeat(16), 250, 250 / 16],
    ['but never below 62 % of 19', '好'.repeat(40), 250, 19 * 0.62],
    ['an empty name takes the largest size', '', 300, 31],
  ])('%s', (_name, nickname, width, size) => {
    expect(nicknameFontSize(nickname, width)).toBeCloseTo(size);
  });
});
