import { describe, expect, it } from 'vitest';
import { estimateQuickBarTextWidth, layoutQuickBarPins, type QuickBarLayoutInput } from './quick-bar-layout.ts';

const pin = (id: string, name = id) => ({ id, name });
// "Private" is 7 × 0.55 × 13 = 50.05 px of text, "Reminder" 57.2 px; the row's insets take 48 px
const TWO = [pin('private', 'Private'), pin('reminder', 'Reminder')];
const FIVE = ['a', 'b', 'c', 'd', 'e'].map((id) => pin(id, 'Name'));

describe('laying out the chip row', () => {
  it.each<[string, QuickBarLayoutInput, { named: string[]; icons: string[]; stacked: string[] }]>([
    [
      'everything fits: every pin keeps its name',
      { width: 300, fontScale: 1, pins: TWO },
      {
        named: ['private', 'reminder'],
        icons: [],
        stacked: [],
      },
    ],
    [
      'names go from the last pin forward',
      { width: 200, fontScale: 1, pins: TWO },
      {
        named: ['private'],
        icons: ['reminder'],
        stacked: [],
      },
    ],
    [
      'icons that do not all fit: the first stay, the rest gather in the stack',
      { width: 200, fontScale: 1, pins: FIVE },
      {
        named: [],
        icons: ['a', 'b'],
        stacked: ['c', 'd', 'e'],
      },
    ],
    [
      'not even one icon beside the stack: all of them in it',
      { width: 100, fontScale: 1, pins: TWO },
      {
        named: [],
        icons: [],
        stacked: ['private', 'reminder'],
      },
    ],
    [
      'a long name counts only up to its cap (exactly fits)',
      {
        width: 158,
        fontScale: 1,
        pins: [pin('x', 'Supercalifragilistic')],
      },
      { named: ['x'], icons: [], stacked: [] },
    ],
    [
      'CJK characters count a full em, scaled with the text',
      {
        width: 146,
        fontScale: 2,
        pins: [pin('private', '私聊')],
      },
      { named: ['private'], icons: [], stacked: [] },
    ],
    [
      'CJK one pixel short',
      { width: 145, fontScale: 2, pins: [pin('private', '私聊')] },
      {
        named: [],
        icons: ['private'],
        stacked: [],
      },
    ],
    [
      'the agent switch and its divider come first (fits)',
      {
        width: 240,
        fontScale: 1,
        agentLabel: 'Free',
        pins: [pin('private', 'Private')],
      },
      { named: ['private'], icons: [], stacked: [] },
    ],
    [
      'the agent switch and its divider come first (one pixel short)',
      {
        width: 239,
        fontScale: 1,
        agentLabel: 'Free',
        pins: [pin('private', 'Private')],
      },
      { named: [], icons: ['private'], stacked: [] },
    ],
    [
      'no pins: nothing to place',
      { width: 10, fontScale: 1, agentLabel: 'Free', pins: [] },
      {
        named: [],
        icons: [],
        stacked: [],
      },
    ],
  ])('%s', (_name, input, expected) => {
    expect(layoutQuickBarPins(input)).toEqual(expected);
  });

  it.each([
    ['a b', 13 * (0.55 + 0.3 + 0.55)],
    ['é', 13 * 0.55],
    ['한', 13],
    ['🐙', 13],
  ])('estimates %j', (text, width) => {
    expect(estimateQuickBarTextWidth(text, 13)).toBeCloseTo(width, 6);
  });
});
