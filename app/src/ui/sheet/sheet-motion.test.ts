import { describe, expect, it } from 'vitest';
import { sheetSlideDistance, shouldCloseOnRelease } from './sheet-motion';

describe('bottom sheet drag release', () => {
  it.each([
    ['60 px slowly returns', 60, 20, 300, false],
    ['a fast flick closes', 30, 900, 300, true],
    ['past 30 % of a tall panel closes', 190, 0, 600, true],
    ['short of 30 % of a tall panel returns', 170, 0, 600, false],
    ['just past 80 px on a short panel closes', 81, 0, 100, true],
  ])('%s', (_name, offset, speed, height, closes) => {
    expect(shouldCloseOnRelease(offset, speed, height)).toBe(closes);
  });
});

describe('bottom sheet slide distance', () => {
  it.each([
    [{ panelSize: 300, windowHeight: 720 }, 720],
    [{ panelSize: 300, windowHeight: 720, measured: true }, 480],
    [{ panelSize: 300, windowHeight: 720, measured: true, centered: true }, 720],
    [{ panelSize: 380, windowHeight: 720, placement: 'right' as const }, 480],
    [{ panelSize: 900, windowHeight: 720 }, 900],
  ])('%j -> %d', (input, distance) => {
    expect(sheetSlideDistance(input)).toBe(distance);
  });
});
