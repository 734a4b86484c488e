import { describe, expect, it } from 'vitest';
import { COUNTRY_DIAL_CODES } from './country-dial-codes';
import { COUNTRY_NAMES_ZH } from './country-names-zh';
import { buildCountrySections, filterCountrySections } from './country-rows';

const isoCodes = (sections: ReturnType<typeof buildCountrySections>) =>
  sections.flatMap((s) => s.rows.map((r) => r.iso2));

describe('country picker rows', () => {
  it('the Chinese table names every row of the dial-code table once', () => {
    expect([...COUNTRY_NAMES_ZH.map((r) => r.iso2)].sort()).toEqual([...COUNTRY_DIAL_CODES.map((r) => r.iso2)].sort());
  });

  it('en-US uses the fixed names for the Chinese areas and puts non-A-Z initials last', () => {
    const sections = buildCountrySections('en-US');
    const rows = sections.flatMap((s) => s.rows);
    expect(rows.find((r) => r.iso2 === 'TW')?.displayName).toBe('Taiwan (China)');
    expect(rows.find((r) => r.iso2 === 'CN')?.displayName).toBe('China mainland');
    const titles = sections.map((s) => s.title);
    expect(titles.indexOf('#')).toBe(titles.includes('#') ? titles.length - 1 : -1);
    expect(rows).toHaveLength(COUNTRY_DIAL_CODES.length);
  });

  it('zh-CN keeps the Chinese table order in pinyin sections', () => {
    const sections = buildCountrySections('zh-CN');
    expect(sections[0]?.title).toBe('A');
    expect(sections.find((s) => s.title === 'Z')?.rows.map((r) => r.displayName)).toContain('中国香港');
  });

  it.each([
    ['a dial code with "+"', 'en-US', '+886', ['TW']],
    ['a member of the North American plan', 'en-US', '1242', ['BS']],
    ['an ISO code in any case, trimmed', 'en-US', '  gb ', ['GB']],
    ['the English name from a Chinese display', 'zh-CN', 'japan', ['JP']],
    ['the Chinese name', 'zh-CN', '香港', ['HK']],
    ['nothing', 'en-US', 'zzzz', []],
  ])('search by %s', (_name, locale, search, expected) => {
    const found = isoCodes(filterCountrySections(buildCountrySections(locale), search));
    for (const iso of expected) expect(found).toContain(iso);
    if (expected.length === 0) expect(found).toEqual([]);
  });

  it('+64 finds both rows that share it', () => {
    const found = isoCodes(filterCountrySections(buildCountrySections('en-US'), '+64'));
    expect(found.sort()).toEqual(['NZ', 'PN']);
  });
});
