import { describe, expect, it } from 'vitest';
import { formatVoiceDuration, meteringToLevel, voiceBubbleWidth } from './voice-format.ts';

describe('voice bubble', () => {
  it.each([
    [30_000, 153, '0:30'],
    [90_000, 216, '1:30'],
    [0, 90, '0:00'],
    [null, 90, '0:00'],
    [-5, 90, '0:00'],
    [Number.NaN, 90, '0:00'],
    [60_000, 216, '1:00'],
    [1, 90, '0:01'],
    [59_001, 214, '1:00'],
    [300_000, 216, '5:00'],
  ])('%s ms → %i px, "%s"', (ms, width, label) => {
    expect(voiceBubbleWidth(ms)).toBe(width);
    expect(formatVoiceDuration(ms)).toBe(label);
  });
});

describe('meteringToLevel', () => {
  it.each([
    [-80, 0],
    [-50, 0],
    [-25, 0.5],
    [0, 1],
    [6, 1],
    [Number.NaN, 0],
    [undefined, 0],
  ])('%s dB → %s', (db, level) => {
    expect(meteringToLevel(db)).toBe(level);
  });
});
