import { afterEach, describe, expect, it, vi } from 'vitest';
import { canonicalLanguageTag, getDeviceLocale, setDeviceLocale } from './device-locale.ts';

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
});
