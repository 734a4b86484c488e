import { parseServerDate } from '@lurq/core';
import type { Translate } from '../rows/build-chat-rows';

const pad = (value: number) => String(value).padStart(2, '0');

/** Today: hours and minutes; this year: month and day; otherwise the full date. */
export function searchResultTime(value: string | number | null | undefined, now: Date, t: Translate): string {
  const date = parseServerDate(value);
  if (!date) return '';
  if (date.toDateString() === now.toDateString()) return `${pad(date.getHours())}:${pad(date.getMinutes())}`;
  const parts = { year: date.getFullYear(), month: date.getMonth() + 1, day: date.getDate() };
  return date.getFullYear() === now.getFullYear()
    ? t('chatSearch.dateThisYear', parts)
    : t('chatSearch.dateFull', parts);
}
