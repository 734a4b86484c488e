import { afterAll, describe, expect, it } from 'vitest';
import { formatDayLabel, formatMessageTime } from './message-time.ts';

// A zone with daylight saving, so a day can last 23 or 25 hours: 2026-03-08 and 2026-11-01 in New York.
// Set before any date below is made.
const savedZone = process.env.TZ;
process.env.TZ = 'America/New_York';
afterAll(() => {
  if (savedZone === undefined) delete process.env.TZ;
  else process.env.TZ = savedZone;
});

const local = (y: number, m: number, d: number, h: number, min: number) => new Date(y, m - 1, d, h, min).getTime();

describe('message time labels in a fixed zone', () => {
  const now = local(2026, 5, 14, 12, 0); // a Thursday

  it.each([
    ['same day', local(2026, 5, 14, 0, 5), { 'en-US': '00:05', 'zh-CN': '00:05', 'ko-KR': '00:05' }],
    [
      'yesterday',
      local(2026, 5, 13, 23, 59),
      { 'en-US': 'Yesterday 23:59', 'zh-CN': '昨天 23:59', 'ko-KR': '어제 23:59' },
    ],
    [
      'six days back',
      local(2026, 5, 8, 7, 30),
      { 'en-US': 'Friday 07:30', 'zh-CN': '星期五 07:30', 'ko-KR': '금요일 07:30' },
    ],
    [
      'seven days back, same year',
      local(2026, 5, 7, 7, 30),
      { 'en-US': 'May 7 07:30', 'zh-CN': '5月7日 07:30', 'ko-KR': '5월 7일 07:30' },
    ],
    [
      'another year',
      local(2025, 12, 31, 8, 0),
      { 'en-US': 'Dec 31, 2025 08:00', 'zh-CN': '2025年12月31日 08:00', 'ko-KR': '2025년 12월 31일 08:00' },
    ],
  ])('%s', (_name, time, expected) => {
    for (const [locale, label] of Object.entries(expected)) {
      expect(formatMessageTime(time, now, locale)).toBe(label);
    }
  });

  it.each([
    ['the night before the spring change (a 23-hour day)', local(2026, 3, 7, 23, 30), local(2026, 3, 8, 23, 45)],
    ['the night before the autumn change (a 25-hour day)', local(2026, 10, 31, 0, 30), local(2026, 11, 1, 23, 59)],
  ])('counts %s as yesterday', (_name, time, nowOnChangeDay) => {
    expect(formatMessageTime(time, nowOnChangeDay, 'en-US')).toMatch(/^Yesterday /);
  });

  it('names the weekday two days before a change of clocks', () => {
    expect(formatMessageTime(local(2026, 3, 6, 22, 0), local(2026, 3, 8, 1, 0), 'en-US')).toBe('Friday 22:00');
  });

  it('writes the Chinese day label with the year, month and day as digits', () => {
    expect(formatDayLabel(local(2026, 3, 5, 8, 0), now, 'zh-CN')).toBe('2026-03-05');
  });
});
