import { FALLBACK_TEXTS } from './fallback-texts';

export type TranslateParams = Record<string, string | number>;
export type Translator = (key: string, params?: TranslateParams) => string;

function interpolate(text: string, params?: TranslateParams): string {
  if (!params) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in params ? String(params[name]) : whole));
}

// Until the app installs the catalogue lookup, the kit speaks en-US from its own small table.
let translator: Translator = (key, params) => interpolate(FALLBACK_TEXTS[key] ?? key, params);
let localeReader: () => string = () => 'en-US';

/** Installed once at start by the app with the catalogue lookup and the display-locale reader. */
export function installTranslator(next: Translator, readLocale?: () => string): void {
  translator = next;
  if (readLocale) localeReader = readLocale;
}

export function tr(key: string, params?: TranslateParams): string {
  return translator(key, params);
}

export function getDisplayLocale(): string {
  return localeReader();
}
