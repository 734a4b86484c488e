/** Families that exist only for the cn edition's group recruitment; ko-KR leaves them out. */
export const CN_ONLY_FAMILIES = ['groupRecruit'] as const;

export interface UsedKey {
  key: string;
  plural: boolean;
}

const KEY = String.raw`(['"\x60])([A-Za-z][\w-]*(?:\.[\w-]+)+)\1`;
// the locale argument: a name or one simple call such as getLocale()
const ARG = String.raw`(?:[^,()]|\([^()]*\))+`;
const PATTERNS: { re: RegExp; plural: boolean }[] = [
  { re: new RegExp(String.raw`(?<![\w$])tp\(\s*` + KEY, 'g'), plural: true },
  { re: new RegExp(String.raw`(?<![\w$])t\(\s*` + KEY, 'g'), plural: false },
  { re: new RegExp(String.raw`(?<![\w$])translatePlural\(\s*` + ARG + String.raw`,\s*` + KEY, 'g'), plural: true },
  { re: new RegExp(String.raw`(?<![\w$])translate\(\s*` + ARG + String.raw`,\s*` + KEY, 'g'), plural: false },
  { re: new RegExp(String.raw`<I18nText\b[^>]*?\b\w*[kK]ey=\{?` + KEY, 'g'), plural: false },
];

// Run-time keys declared as literal lists: the arguments of a textKeys call, or a manifest's textKeys array.
const DECLARED_LISTS = /(?<![\w$])textKeys(?:\s*\(([^()]*)\)|\s*:\s*\[([^\]]*)\])/g;
const LITERAL_KEY = new RegExp(KEY, 'g');

/** Literal keys passed to the lookup functions, or declared as run-time keys, in one source text. */
export function findUsedKeys(source: string): UsedKey[] {
  const found: UsedKey[] = [];
  for (const { re, plural } of PATTERNS) {
    for (const match of source.matchAll(re)) {
      const key = match[2];
      if (key) found.push({ key, plural });
    }
  }
  for (const list of source.matchAll(DECLARED_LISTS)) {
    for (const match of (list[1] ?? list[2] ?? '').matchAll(LITERAL_KEY)) {
      if (match[2]) found.push({ key: match[2], plural: false });
    }
  }
  return found;
}

const familyOf = (key: string) => key.split('.')[0] ?? key;

/** Problems with the catalogues against the keys the code uses; empty when all is well. */
export function checkCatalogues(
  catalogues: { 'en-US': Record<string, string>; 'zh-CN': Record<string, string>; 'ko-KR': Record<string, string> },
  used: readonly (UsedKey & { file?: string })[],
): string[] {
  const problems: string[] = [];
  const en = catalogues['en-US'];
  for (const { key, plural, file } of used) {
    const needed = plural ? [`${key}_one`, `${key}_other`] : [key];
    for (const k of needed) if (!(k in en)) problems.push(`missing in en-US: ${k}${file ? ` (used in ${file})` : ''}`);
  }
  for (const [locale, catalogue] of Object.entries(catalogues)) {
    for (const key of Object.keys(catalogue)) {
      if (key.endsWith('_one') && !(`${key.slice(0, -4)}_other` in catalogue)) {
        problems.push(`${locale}: ${key} has no _other`);
      }
    }
  }
  const enKeys = new Set(Object.keys(en));
  const drift = (locale: 'zh-CN' | 'ko-KR', optional: (key: string) => boolean) => {
    const keys = new Set(Object.keys(catalogues[locale]));
    for (const key of enKeys) if (!keys.has(key) && !optional(key)) problems.push(`${locale} lacks ${key}`);
    for (const key of keys) if (!enKeys.has(key)) problems.push(`${locale} has ${key}, which en-US lacks`);
  };
  drift('zh-CN', () => false);
  drift('ko-KR', (key) => (CN_ONLY_FAMILIES as readonly string[]).includes(familyOf(key)));
  for (const key of Object.keys(catalogues['ko-KR'])) {
    if ((CN_ONLY_FAMILIES as readonly string[]).includes(familyOf(key)))
      problems.push(`ko-KR carries the cn-only key ${key}`);
  }
  return problems;
}
