import { describe, expect, it } from 'vitest';
import {
  dragTargetOrder,
  hitOtherId,
  slotTakeover,
  verticalDragOffsets,
  verticalDragTargetIndex,
  type Frame,
} from './drag-geometry';

// A 3 x 2 grid of 100 x 100 cells: a b c / d e f
const ids = ['a', 'b', 'c', 'd', 'e', 'f'];
const grid = new Map<string, Frame>(
  ids.map((id, i) => [id, { x: (i % 3) * 100, y: Math.floor(i / 3) * 100, width: 100, height: 100 }]),
);

describe('grid reorder', () => {
  it.each([
    [{ x: 150, y: 50 }, 'b'],
    [{ x: 50, y: 50 }, null],
    [{ x: 350, y: 50 }, null],
  ])('the point %j is over %s', (point, hit) => {
    expect(hitOtherId(grid, 'a', point)).toBe(hit);
  });

  it.each([
    ['a', 'e', ['b', 'c', 'd', 'e', 'a', 'f']],
    ['f', 'b', ['a', 'f', 'b', 'c', 'd', 'e']],
  ])('%s takes the slot of %s', (dragged, target, expected) => {
    expect(slotTakeover(ids, dragged, target)).toEqual(expected);
  });

  it.each([
    ['between d and e', { x: 60, y: 150 }, ['b', 'c', 'd', 'a', 'e', 'f']],
    ['right of the last cell in a row', { x: 290, y: 150 }, ['b', 'c', 'd', 'e', 'f', 'a']],
    ['above all rows', { x: 150, y: -20 }, ['a', 'b', 'c', 'd', 'e', 'f']],
    ['below all rows', { x: 150, y: 260 }, ['b', 'c', 'd', 'e', 'f', 'a']],
  ])('dragging a %s', (_name, pointer, expected) => {
    expect(dragTargetOrder(ids, grid, 'a', pointer)).toEqual(expected);
  });
});

describe('vertical reorder', () => {
  const heights = [40, 60, 40, 40];
  it.each([
    [0, 29, 0],
    [0, 31, 1],
    [0, 200, 3],
    [3, -19, 3],
    [3, -21, 2],
    [2, -81, 0],
    [2, -71, 1],
  ])('from %d moved by %d lands at %d', (from, dy, to) => {
    expect(verticalDragTargetIndex(heights, from, dy)).toBe(to);
  });

  it.each([
    [0, 2, [0, -40, -40, 0]],
    [3, 1, [0, 40, 40, 0]],
    [1, 1, [0, 0, 0, 0]],
  ])('from %d to %d shifts the cells between', (from, to, offsets) => {
    expect(verticalDragOffsets(heights, from, to)).toEqual(offsets);
  });
});
