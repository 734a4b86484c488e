import { describe, expect, it } from 'vitest';
import { createPanelHeightGate } from './panel-height-gate';

describe('the panel height gate', () => {
  it.each([
    ['takes the first value', [248], 248],
    ['ignores a change within 2', [248, 250, 246], 248],
    ['follows a real change', [248, 300], 300],
    ['settles a flip on the larger height', [248, 300, 248], 300],
    ['ignores the flipping afterwards', [248, 300, 248, 300, 249, 248], 300],
    ['settles on the larger when the flip starts downwards', [300, 248, 300, 248], 300],
    ['starts over for a third height', [248, 300, 248, 180], 180],
  ])('%s', (_name, heights, expected) => {
    const gate = createPanelHeightGate();
    let last = 0;
    for (const height of heights) last = gate(height);
    expect(last).toBe(expected);
  });
});
