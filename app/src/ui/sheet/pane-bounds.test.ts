import { describe, expect, it } from 'vitest';
import { sheetAreaHeight, sheetFrameStyle, type PaneBounds } from './pane-bounds';

const WINDOW = { position: 'fixed', inset: 0 };

describe('sheet pane bounds', () => {
  it.each<[string, PaneBounds | null | undefined, object, number]>([
    ['none covers the window', undefined, WINDOW, 720],
    [
      'a chat pane',
      { x: 380, y: 0, width: 620, height: 700 },
      { position: 'fixed', left: 380, top: 0, width: 620, height: 700, overflow: 'hidden' },
      700,
    ],
    ['zero width falls back to the window', { x: 380, y: 0, width: 0, height: 700 }, WINDOW, 720],
    ['negative height falls back to the window', { x: 0, y: 0, width: 300, height: -1 }, WINDOW, 720],
    ['a non-finite edge falls back to the window', { x: Number.NaN, y: 0, width: 300, height: 700 }, WINDOW, 720],
  ])('%s', (_name, bounds, style, height) => {
    expect(sheetFrameStyle(bounds)).toEqual(style);
    expect(sheetAreaHeight(bounds, 720)).toBe(height);
  });
});
