import { COUNTRY_DIAL_CODES, type CountryDialCode } from './country-dial-codes';
import { COUNTRY_NAMES_ZH } from './country-names-zh';

export interface CountryRow extends CountryDialCode {
  displayName: string;
}

export interface CountrySection {
  title: string;
  rows: CountryRow[];
}

// The four Chinese areas keep these names whatever the platform would call them.
const FIXED_NAMES: Readonly<Record<string, string>> = {
  CN: 'China mainland',
  HK: 'Hong Kong (China)',
  MO: 'Macao (China)',
  TW: 'Taiwan (China)',
};

const OTHER_SECTION = '#';

function regionNamer(locale: string): (iso2: string) => string | undefined {
  try {
    const names = new Intl.DisplayNames([locale], { type: 'region', fallback: 'none' });
    return (iso2) => {
      try {
        return names.of(iso2) || undefined;
      } catch {
        return undefined;
      }
    };
  } catch {
    return () => undefined;
  }
}

function zhSections(): CountrySection[] {
  const byIso = new Map(COUNTRY_DIAL_CODES.map((row) => [row.iso2, row]));
  const sections: CountrySection[] = [];
  for (const { iso2, nameZh, initial } of COUNTRY_NAMES_ZH) {
    const base = byIso.get(iso2);
    if (!base) continue;
    let section = sections[sections.length - 1];
    if (!section || section.title !== initial) {
      section = { title: initial, rows: [] };
      sections.push(section);
    }
    section.rows.push({ ...base, displayName: nameZh });
  }
  return sections;
}

const sectionTitle = (name: string): string => {
  const first = name.charAt(0).toUpperCase();
  return first >= 'A' && first <= 'Z' ? first : OTHER_SECTION;
};

/** The picker's rows in sections for a display locale. */
export function buildCountrySections(locale: string): CountrySection[] {
  if (locale === 'zh-CN') return zhSections();
  const nameOf = regionNamer(locale);
  const rows = COUNTRY_DIAL_CODES.map((row) => ({
    ...row,
    displayName: FIXED_NAMES[row.iso2] ?? nameOf(row.iso2) ?? row.name,
  }));
  const collator = new Intl.Collator(locale);
  rows.sort((a, b) => collator.compare(a.displayName, b.displayName));
  const grouped = new Map<string, CountryRow[]>();
  for (const row of rows) {
    const title = sectionTitle(row.displayName);
    grouped.set(title, [...(grouped.get(title) ?? []), row]);
  }
  return [...grouped.entries()]
    .sort(([a], [b]) => (a === OTHER_SECTION ? 1 : b === OTHER_SECTION ? -1 : a.localeCompare(b)))
    .map(([title, list]) => ({ title, rows: list }));
}

/** Sections keeping the rows whose names, code or dial code contain the search; empty sections go. */
export function filterCountrySections(sections: readonly CountrySection[], search: string): CountrySection[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return [...sections];
  return sections
    .map((section) => ({
      title: section.title,
      rows: section.rows.filter((row) =>
        [row.displayName, row.name, row.iso2, row.dialCode, `+${row.dialCode}`]
          .join(' ')
          .toLowerCase()
          .includes(needle),
      ),
    }))
    .filter((section) => section.rows.length > 0);
}
