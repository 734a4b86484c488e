import { describe, expect, it } from 'vitest';
import { privateSheetHeight } from './private-sheet-height';

describe('the private-chat sheet height', () => {
  it.each([
    { name: 'collapsed in a tall window', viewport: 1000, keyboard: 0, inset: 0, expanded: false, height: 620 },
    { name: 'expanded: all but the group header', viewport: 1000, keyboard: 0, inset: 0, expanded: true, height: 936 },
    {
      name: 'collapsed, a keyboard leaving less room',
      viewport: 1000,
      keyboard: 400,
      inset: 0,
      expanded: false,
      height: 536,
    },
    { name: 'collapsed, insets top and bottom', viewport: 800, keyboard: 0, inset: 100, expanded: false, height: 496 },
    { name: 'a window shorter than the gap', viewport: 50, keyboard: 0, inset: 0, expanded: true, height: 0 },
    { name: 'a keyboard taller than the window', viewport: 600, keyboard: 700, inset: 0, expanded: false, height: 0 },
  ])('$name', ({ viewport, keyboard, inset, expanded, height }) => {
    expect(privateSheetHeight({ viewport, keyboard, topInset: inset, bottomInset: inset, expanded })).toBeCloseTo(
      height,
    );
  });
});
