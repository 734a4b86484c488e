import { afterEach, describe, expect, it, vi } from 'vitest';
import { canonicalLanguageTag, getDeviceLocale, setDeviceLocale, SHELL_TIME_ZONE_GLOBAL } from './device-locale.ts';

describe('device locale', () => {
  afterEach(() => {
    setDeviceLocale(null);
    vi.unstubAllGlobals();
  });

  it.each([
    ['en-US', 'en-US'],
    [' ko-kr ', 'ko-KR'],
    ['zh-Hans-CN', 'zh-Hans-CN'],
    ['C', null],
    ['POSIX', null],
    ['en_US.UTF-8', null],
    ['', null],
    [42, null],
  ])('reads %j as %j', (value, expected) => {
    expect(canonicalLanguageTag(value)).toBe(expected);
  });

  it('skips a preferred language that is no language tag', () => {
    vi.stubGlobal('navigator', { languages: ['C', 'fr-FR'], language: 'C' });
    expect(getDeviceLocale().languageTag).toBe('fr-FR');
  });

  it('reports no language when the page has none worth sending', () => {
    vi.stubGlobal('navigator', { languages: ['C'], language: 'C' });
    expect(getDeviceLocale().languageTag).toBeNull();
  });

  it.each([
    ['Europe/Berlin', 'Europe/Berlin'],
    ['UTC', 'UTC'],
    ['Etc/GMT+5', 'Etc/GMT+5'],
    ['', 'Asia/Seoul'],
    ['Europe/../Berlin', 'Asia/Seoul'],
    ['Europe/Berlin\n', 'Asia/Seoul'],
    ['A'.repeat(65), 'Asia/Seoul'],
    [42, 'Asia/Seoul'],
    [undefined, 'Asia/Seoul'],
  ])("takes the shell's time zone %j, else the page's own", (fromShell, expected) => {
    vi.stubGlobal(SHELL_TIME_ZONE_GLOBAL, fromShell);
    const pageZone = vi
      .spyOn(Intl.DateTimeFormat.prototype, 'resolvedOptions')
      .mockReturnValue({ timeZone: 'Asia/Seoul' } as Intl.ResolvedDateTimeFormatOptions);
    expect(getDeviceLocale().timeZone).toBe(expected);
    expect(pageZone).toHaveBeenCalledTimes(expected === fromShell ? 0 : 1);
    pageZone.mockRestore();
  });
});
