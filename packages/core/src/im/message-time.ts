import { parseServerTimestamp } from '../time/server-timestamp.ts';

export const TIME_DIVIDER_GAP_MS = 300_000;

/**
 * Milliseconds of a server time: a text (a naive date-time takes the configured edition zone) or a number of
 * seconds since 1970; NaN when it is neither.
 */
export function parseServerTimestampMs(value: string | number | null | undefined): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value * 1000 : Number.NaN;
  return parseServerTimestamp(value) ?? Number.NaN;
}

export function parseServerDate(value: string | number | null | undefined): Date | null {
  const ms = parseServerTimestampMs(value);
  return Number.isNaN(ms) ? null : new Date(ms);
}

type TimeInput = string | number | Date | null | undefined;

function toMs(value: TimeInput): number {
  if (value instanceof Date) return value.getTime();
  if (typeof value === 'number') return value;
  return parseServerTimestampMs(value);
}

export function shouldShowTimeDivider(previous: TimeInput, current: TimeInput): boolean {
  const before = toMs(previous);
  if (Number.isNaN(before)) return true;
  const after = toMs(current);
  return Math.abs(after - before) > TIME_DIVIDER_GAP_MS;
}

export type MessageTimeLocale = 'en-US' | 'zh-CN' | 'ko-KR';

const EN_WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
const ZH_WEEKDAYS = ['星期日', '星期一', '星期二', '星期三', '星期四', '星期五', '星期六'];
const KO_WEEKDAYS = ['일요일', '월요일', '화요일', '수요일', '목요일', '금요일', '토요일'];
const EN_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const YESTERDAY: Record<MessageTimeLocale, string> = { 'en-US': 'Yesterday', 'zh-CN': '昨天', 'ko-KR': '어제' };

const two = (n: number) => String(n).padStart(2, '0');

function startOfDay(date: Date): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/** Whole calendar days between two local dates (daylight-saving safe). */
function calendarDaysBetween(earlier: Date, later: Date): number {
  return Math.round((startOfDay(later) - startOfDay(earlier)) / 86_400_000);
}

const clock = (date: Date) => `${two(date.getHours())}:${two(date.getMinutes())}`;

function monthDay(date: Date, locale: MessageTimeLocale, withYear: boolean): string {
  const month = date.getMonth();
  const day = date.getDate();
  const year = date.getFullYear();
  switch (locale) {
    case 'zh-CN':
      return withYear ? `${year}年${month + 1}月${day}日` : `${month + 1}月${day}日`;
    case 'ko-KR':
      return withYear ? `${year}년 ${month + 1}월 ${day}일` : `${month + 1}월 ${day}일`;
    default:
      return withYear ? `${EN_MONTHS[month]} ${day}, ${year}` : `${EN_MONTHS[month]} ${day}`;
  }
}

function weekday(date: Date, locale: MessageTimeLocale): string {
  const names = locale === 'zh-CN' ? ZH_WEEKDAYS : locale === 'ko-KR' ? KO_WEEKDAYS : EN_WEEKDAYS;
  return names[date.getDay()] ?? '';
}

function dayPart(date: Date, now: Date, locale: MessageTimeLocale): string | null {
  const days = calendarDaysBetween(date, now);
  if (days <= 0) return null;
  if (days === 1) return YESTERDAY[locale];
  if (days <= 6) return weekday(date, locale);
  return monthDay(date, locale, date.getFullYear() !== now.getFullYear());
}

function normaliseLocale(locale: string): MessageTimeLocale {
  return locale === 'zh-CN' || locale === 'ko-KR' ? locale : 'en-US';
}

/** The time of a message as lists and dividers show it; "" for a time that does not parse. */
export function formatMessageTime(time: TimeInput, now: TimeInput, locale: string): string {
  const ms = toMs(time);
  const nowMs = toMs(now);
  if (Number.isNaN(ms) || Number.isNaN(nowMs)) return '';
  const date = new Date(ms);
  const day = dayPart(date, new Date(nowMs), normaliseLocale(locale));
  return day === null ? clock(date) : `${day} ${clock(date)}`;
}

/** The day part alone (zh-CN: year-month-day, always with the year). */
export function formatDayLabel(time: TimeInput, now: TimeInput, locale: string): string {
  const ms = toMs(time);
  const nowMs = toMs(now);
  if (Number.isNaN(ms) || Number.isNaN(nowMs)) return '';
  const date = new Date(ms);
  const resolved = normaliseLocale(locale);
  if (resolved === 'zh-CN') return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
  return monthDay(date, resolved, date.getFullYear() !== new Date(nowMs).getFullYear());
}

export function formatAbsoluteDateTime(time: TimeInput, now: TimeInput, locale: string): string {
  const label = formatDayLabel(time, now, locale);
  return label ? `${label} ${clock(new Date(toMs(time)))}` : '';
}
