import { describe, expect, it } from 'vitest';
import { isSplitLayoutEnabled, resolveSplitLayout } from './split-layout';

describe('resolveSplitLayout', () => {
  it.each([
    [1000, 720, { mode: 'split', listWidth: 380, hingeAligned: false }],
    [740, 720, { mode: 'split', listWidth: 300, hingeAligned: false }],
    [1200, 720, { mode: 'split', listWidth: 430, hingeAligned: false }],
    [739, 720, { mode: 'single' }],
    [1000, 0, { mode: 'single' }],
    [Number.NaN, 720, { mode: 'single' }],
    [1000, Number.POSITIVE_INFINITY, { mode: 'single' }],
  ])('%d x %d', (width, height, expected) => {
    expect(resolveSplitLayout(width, height)).toEqual(expected);
  });

  it.each([
    [
      'one hinge',
      [{ x: 400, y: 0, width: 20, height: 800 }],
      { mode: 'split', listWidth: 400, hingeAligned: true, hingeGap: 20 },
    ],
    [
      'zero-width hinge',
      [{ x: 400.6, y: 0, width: 0, height: 800 }],
      { mode: 'split', listWidth: 401, hingeAligned: true },
    ],
    ['hinge too far left', [{ x: 250, y: 0, width: 10, height: 800 }], { mode: 'single' }],
    ['chat side too narrow', [{ x: 600, y: 0, width: 10, height: 800 }], { mode: 'single' }],
    [
      'two hinges',
      [
        { x: 400, y: 0, width: 10, height: 800 },
        { x: 420, y: 0, width: 10, height: 800 },
      ],
      { mode: 'single' },
    ],
    [
      'region not spanning the height',
      [{ x: 400, y: 100, width: 10, height: 600 }],
      { mode: 'split', listWidth: 380, hingeAligned: false },
    ],
  ])('%s', (_name, regions, expected) => {
    expect(resolveSplitLayout(1000, 800, regions)).toEqual(expected);
  });

  it.each([
    [undefined, true],
    [{ enabled: true }, true],
    [{}, true],
    [{ enabled: false }, false],
  ])('splitLayoutConfig %j enabled: %s', (config, enabled) => {
    expect(isSplitLayoutEnabled(config)).toBe(enabled);
  });
});
