import { describe, expect, it } from 'vitest';
import { readBuildSettings } from './build-settings';

describe('trusted host suffixes', () => {
  it.each([
    [undefined, []],
    ['', []],
    [' Lurq.app , ,lurq.com ', ['lurq.app', 'lurq.com']],
  ])('%j → %j', (value, expected) => {
    const settings = readBuildSettings({ VITE_LURQ_LOCAL_BUILD: '1', VITE_LURQ_TRUSTED_HOST_SUFFIXES: value });
    expect(settings.trustedHostSuffixes).toEqual(expected);
  });
});
