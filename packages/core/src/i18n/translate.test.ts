import { afterEach, describe, expect, it } from 'vitest';
import { setDeviceLocale } from '../env/device-locale.ts';
import { resolveActiveLocale } from './active-locale.ts';
import { useDisplayLocaleStore } from './display-locale-store.ts';
import { interpolate, lookupText, translate, translatePlural } from './translate.ts';

const resources = {
  'en-US': { 'a.both': 'A en', 'a.enOnly': 'en only' },
  'zh-CN': { 'a.both': 'A zh', 'a.enOnly': 'zh', 'a.zhOnly': 'zh only' },
  'ko-KR': { 'a.both': 'A ko' },
};

afterEach(() => {
  useDisplayLocaleStore.getState().reset();
  setDeviceLocale(null);
});

describe('lookup and interpolation', () => {
  it.each([
    ['ko-KR', 'a.both', 'A ko'],
    ['ko-KR', 'a.enOnly', 'en only'],
    ['ko-KR', 'a.zhOnly', 'zh only'],
    ['en-US', 'a.zhOnly', 'zh only'],
    ['zh-CN', 'a.enOnly', 'zh'],
    ['en-US', 'a.none', 'a.none'],
  ] as const)('%s %s -> %s', (locale, key, expected) => {
    expect(lookupText(resources, locale, key)).toBe(expected);
  });

  it.each([
    ['{count} of {total}', { count: 2 }, '2 of {total}'],
    ['{count} of {total}', { count: 0, total: null }, '0 of {total}'],
    ['hi {name_1}', { name_1: 'Ada' }, 'hi Ada'],
    ['{ spaced }', { spaced: 'x' }, '{ spaced }'],
    ['as is {x}', undefined, 'as is {x}'],
  ])('interpolate(%j)', (text, values, expected) => {
    expect(interpolate(text, values)).toBe(expected);
  });

  it.each([
    [1, '1 item'],
    [0, '0 items'],
    [2, '2 items'],
  ])('plural of common.itemCount with %i', (count, expected) => {
    expect(translatePlural('en-US', 'common.itemCount', count)).toBe(expected);
  });

  it('lets the caller replace count in plural values', () => {
    expect(translatePlural('en-US', 'common.itemCount', 1, { count: 'one' })).toBe('one item');
    expect(translate('en-US', 'common.itemCount_other', { count: 3 })).toBe('3 items');
  });
});

describe('resolveActiveLocale', () => {
  it.each([
    [false, 'ko', 'ko-KR', 'en-US'],
    [true, 'system', 'ko-KR', 'ko-KR'],
    [true, 'system', 'fr-FR', 'en-US'],
    [true, 'system', 'zh-Hant-TW', 'zh-CN'],
    [true, 'system', null, 'en-US'],
    [true, 'zh', 'en-US', 'zh-CN'],
  ] as const)('enabled %s, mode %s, device %s -> %s', (enabled, mode, device, expected) => {
    setDeviceLocale({ languageTag: device, timeZone: null });
    useDisplayLocaleStore.setState({ enabled, mode });
    expect(resolveActiveLocale()).toBe(expected);
  });
});
