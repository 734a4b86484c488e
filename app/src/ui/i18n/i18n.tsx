import {
  getLocale,
  translate,
  translatePlural,
  useDisplayLocaleStore,
  type AppLocale,
  type TranslationValues,
} from '@lurq/core';
import { createContext, useContext, useMemo, useSyncExternalStore, type ReactNode } from 'react';

export interface I18n {
  locale: AppLocale;
  t(key: string, values?: TranslationValues): string;
  tp(key: string, count: number, values?: TranslationValues): string;
}

const I18nContext = createContext<I18n | null>(null);

const subscribeLocale = (listener: () => void) => useDisplayLocaleStore.subscribe(listener);

/**
 * Gives screens the display locale's `t` and `tp`. A change of display language re-renders every component
 * that reads them, at once and without a reload.
 */
export function I18nProvider({ children }: { children: ReactNode }) {
  const locale = useSyncExternalStore(subscribeLocale, getLocale, getLocale);
  const value = useMemo<I18n>(
    () => ({
      locale,
      t: (key, values) => translate(locale, key, values),
      tp: (key, count, values) => translatePlural(locale, key, count, values),
    }),
    [locale],
  );
  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}

export function useI18n(): I18n {
  const i18n = useContext(I18nContext);
  if (!i18n) throw new Error('useI18n must be used within <I18nProvider />');
  return i18n;
}

/** The translation of `tKey` with its values, as a text node. */
export function I18nText({ tKey, values }: { tKey: string; values?: TranslationValues }) {
  const { t } = useI18n();
  return <>{t(tKey, values)}</>;
}
