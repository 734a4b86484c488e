// The catalogues ship as text and each is parsed on its first lookup: a start reads one language (two when a key
// falls back), and parsing a string is far cheaper for the page than evaluating three large object literals.
import enUS from './catalogues/en-US.json?raw';
import koKR from './catalogues/ko-KR.json?raw';
import zhCN from './catalogues/zh-CN.json?raw';
import { getLocale } from './active-locale.ts';
import type { AppLocale } from './locales.ts';

export type TranslationValues = Record<string, unknown>;

type Catalogue = Readonly<Record<string, string>>;

function lazyCatalogues(sources: Readonly<Record<AppLocale, string>>): Readonly<Record<AppLocale, Catalogue>> {
  const catalogues = {} as Record<AppLocale, Catalogue>;
  for (const [locale, source] of Object.entries(sources) as [AppLocale, string][]) {
    let parsed: Catalogue | undefined;
    Object.defineProperty(catalogues, locale, {
      enumerable: true,
      get: () => (parsed ??= JSON.parse(source) as Catalogue),
    });
  }
  return Object.freeze(catalogues);
}

export const RESOURCES: Readonly<Record<AppLocale, Catalogue>> = lazyCatalogues({
  'zh-CN': zhCN,
  'en-US': enUS,
  'ko-KR': koKR,
});

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

/** Replaces `{name}` placeholders; one without a value (missing, null or undefined) stays visible. */
export function interpolate(text: string, values?: TranslationValues): string {
  if (!values) return text;
  return text.replace(PLACEHOLDER, (whole, name: string) => {
    const value = values[name];
    return value === undefined || value === null ? whole : String(value);
  });
}

type Resources = Readonly<Record<AppLocale, Readonly<Record<string, string>>>>;

/** The locale's text, else English, else Chinese, else the key itself. */
export function lookupText(resources: Resources, locale: AppLocale, key: string): string {
  const own = resources[locale]?.[key];
  if (own !== undefined) return own;
  if (locale !== 'en-US') {
    const english = resources['en-US'][key];
    if (english !== undefined) return english;
  }
  return resources['zh-CN'][key] ?? key;
}

export function translate(locale: AppLocale, key: string, values?: TranslationValues): string {
  return interpolate(lookupText(RESOURCES, locale, key), values);
}

/** "_one" when the count is exactly 1, "_other" otherwise; `count` joins the values unless given. */
export function translatePlural(locale: AppLocale, key: string, count: number, values?: TranslationValues): string {
  const suffix = count === 1 ? '_one' : '_other';
  return translate(locale, key + suffix, { count, ...values });
}

export const t = (key: string, values?: TranslationValues): string => translate(getLocale(), key, values);

export const tp = (key: string, count: number, values?: TranslationValues): string =>
  translatePlural(getLocale(), key, count, values);
