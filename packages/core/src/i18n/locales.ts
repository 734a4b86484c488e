import { isOverseas, type MarketRegion } from '../env/app-config.ts';
import { getDeviceLocale } from '../env/device-locale.ts';

export const SUPPORTED_LOCALES = ['zh-CN', 'en-US', 'ko-KR'] as const;
export type AppLocale = (typeof SUPPORTED_LOCALES)[number];

export const DISPLAY_LOCALE_MODES = ['system', 'en', 'ko', 'zh'] as const;
export type DisplayLocaleMode = (typeof DISPLAY_LOCALE_MODES)[number];

export function isDisplayLocaleMode(value: unknown): value is DisplayLocaleMode {
  return typeof value === 'string' && (DISPLAY_LOCALE_MODES as readonly string[]).includes(value);
}

export function defaultLocaleForRegion(region: MarketRegion): AppLocale {
  return region === 'overseas' ? 'en-US' : 'zh-CN';
}

/** "system" follows the device's first preferred locale, read once at start. */
export function localeForMode(mode: DisplayLocaleMode): AppLocale {
  if (mode === 'en') return 'en-US';
  if (mode === 'ko') return 'ko-KR';
  if (mode === 'zh') return 'zh-CN';
  const device = (getDeviceLocale().languageTag ?? '').toLowerCase();
  if (device.startsWith('ko')) return 'ko-KR';
  if (device.startsWith('zh')) return 'zh-CN';
  if (device.startsWith('en')) return 'en-US';
  return defaultLocaleForRegion(isOverseas() ? 'overseas' : 'cn');
}
