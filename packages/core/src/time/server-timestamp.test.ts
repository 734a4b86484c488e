import { afterEach, describe, expect, it } from 'vitest';
import { configureNaiveTimestampOffset, parseServerTimestamp } from './server-timestamp.ts';

afterEach(() => configureNaiveTimestampOffset('Z'));

describe('parseServerTimestamp', () => {
  it.each([
    ['Z', '2026-01-01T08:00', Date.UTC(2026, 0, 1, 8)],
    ['Z', '2026-01-01T08:00:00.5', Date.UTC(2026, 0, 1, 8, 0, 0, 500)],
    ['+08:00', '2026-01-01T08:00:00', Date.UTC(2026, 0, 1, 0)],
    ['+08:00', '2026-01-01T08:00:00Z', Date.UTC(2026, 0, 1, 8)],
    ['Z', '2026-01-01T08:00:00+02:00', Date.UTC(2026, 0, 1, 6)],
    ['Z', 'soon', null],
    ['Z', '', null],
  ] as const)('with %s reads %s', (offset, text, expected) => {
    configureNaiveTimestampOffset(offset);
    expect(parseServerTimestamp(text)).toBe(expected);
  });
});
