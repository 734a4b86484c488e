import { isOverseas } from '../env/app-config.ts';
import { useDisplayLocaleStore } from './display-locale-store.ts';
import { localeForMode, type AppLocale } from './locales.ts';

/** "zh-CN" in the cn edition; overseas, "en-US" unless the display-language choice is on. */
export function resolveActiveLocale(): AppLocale {
  if (!isOverseas()) return 'zh-CN';
  const { enabled, mode } = useDisplayLocaleStore.getState();
  return enabled ? localeForMode(mode) : 'en-US';
}

export const getLocale = (): AppLocale => resolveActiveLocale();
export const getInitialLocale = (): AppLocale => resolveActiveLocale();

export const isDisplayLocaleEnabled = (): boolean => isOverseas() && useDisplayLocaleStore.getState().enabled;
export const getDisplayLocaleAccountId = (): string | null => useDisplayLocaleStore.getState().accountId;
