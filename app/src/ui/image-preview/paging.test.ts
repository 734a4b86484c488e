import { describe, expect, it } from 'vitest';
import { containSize, createWheelStepper, keyToStep, type WheelInput } from './paging';

const wheel = (deltaY: number, timeStamp: number, extra: Partial<WheelInput> = {}): WheelInput => ({
  deltaX: 0,
  deltaY,
  ctrlKey: false,
  timeStamp,
  ...extra,
});

describe('viewer wheel stepping', () => {
  it.each<[string, WheelInput[], number[]]>([
    ['deltas totalling 40 step once', [wheel(10, 0), wheel(10, 16), wheel(20, 32)], [1]],
    ['deltas totalling 30 do not step', [wheel(10, 0), wheel(10, 16), wheel(10, 32)], []],
    ['a long swipe steps only once', [wheel(30, 0), wheel(30, 16), wheel(30, 32), wheel(30, 48), wheel(30, 64)], [1]],
    ['a 200 ms pause starts a second gesture', [wheel(40, 0), wheel(40, 200)], [1, 1]],
    ['events closer than 200 ms stay one gesture', [wheel(40, 0), wheel(40, 199), wheel(40, 398)], [1]],
    ['upwards steps back', [wheel(-25, 0), wheel(-25, 10)], [-1]],
    ['the larger axis counts', [wheel(5, 0, { deltaX: -45 })], [-1]],
    ['Ctrl+wheel is left to zooming', [wheel(40, 0, { ctrlKey: true }), wheel(40, 300, { ctrlKey: true })], []],
  ])('%s', (_name, events, expected) => {
    const step = createWheelStepper();
    expect(events.map(step).filter((s) => s !== 0)).toEqual(expected);
  });
});

describe('viewer keys', () => {
  const field = document.createElement('input');
  it.each<[string, Parameters<typeof keyToStep>[0], number]>([
    ['Right steps forward', { key: 'ArrowRight' }, 1],
    ['Down steps forward', { key: 'ArrowDown' }, 1],
    ['Left steps back', { key: 'ArrowLeft' }, -1],
    ['Up steps back', { key: 'ArrowUp' }, -1],
    ['not while typing in a field', { key: 'ArrowRight', target: field }, 0],
    ['not while composing', { key: 'ArrowLeft', isComposing: true }, 0],
    ['other keys do nothing', { key: 'Enter' }, 0],
  ])('%s', (_name, input, expected) => {
    expect(keyToStep(input)).toBe(expected);
  });
});

describe('fitting an image', () => {
  it.each([
    ['a wide image fills the width', [2000, 1000, 800, 600], { width: 800, height: 400 }],
    ['a tall image fills the height', [1000, 2000, 800, 600], { width: 300, height: 600 }],
    ['unknown proportions take the box', [0, 0, 800, 600], { width: 800, height: 600 }],
  ] as const)('%s', (_name, [w, h, bw, bh], expected) => {
    expect(containSize(w, h, bw, bh)).toEqual(expected);
  });
});
