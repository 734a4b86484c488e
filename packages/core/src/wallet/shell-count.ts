import { isOverseas } from '../env/app-config.ts';

/** Digits of a whole number with a comma between every group of three, counted from the right. */
export function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

/** A shell amount: its whole part, grouped in the overseas edition, with a leading "-" when negative. */
export function formatShellCount(amount: number): string {
  const whole = String(Math.trunc(Math.abs(amount)));
  const sign = amount < 0 && whole !== '0' ? '-' : '';
  return sign + (isOverseas() ? groupThousands(whole) : whole);
}

/** A balance not yet known shows as an em dash. */
export const UNKNOWN_SHELL_COUNT = '\u2014';
