import { createKeyValueStorage, pageLocalStorage } from '@lurq/core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { color } from './color';
import { useColorModeStore, COLOR_MODE_STORAGE_KEY } from '../color-mode/color-mode-store';

const storage = createKeyValueStorage(pageLocalStorage);

function platformDark(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: dark && query.includes('dark'),
    media: query,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  }));
}

describe('colour resolution per mode', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    useColorModeStore.getState().reset();
    localStorage.clear();
  });

  it.each([
    ['system', true, '#0E0C16', '#E4E0EA'],
    ['system', false, '#FAF9FC', '#15131F'],
    ['light', true, '#FAF9FC', '#15131F'],
    ['dark', false, '#0E0C16', '#E4E0EA'],
  ] as const)('preference %s, platform dark %s', (pref, dark, bgApp, textPrimary) => {
    platformDark(dark);
    useColorModeStore.getState().setPref(pref, storage);
    expect([color.bgApp, color.textPrimary]).toEqual([bgApp, textPrimary]);
  });

  it('reads the mode at every access, and a token without a dark value reads its light one', () => {
    platformDark(true);
    const bg = () => color.bgApp;
    expect(bg()).toBe('#0E0C16');
    useColorModeStore.getState().setPref('light', storage);
    expect(bg()).toBe('#FAF9FC');
    useColorModeStore.getState().setPref('dark', storage);
    expect(color.toastBg).toBe('#36325A');
  });

  it.each([
    ['dark', 'dark'],
    ['sepia', 'system'],
  ])('hydrates the stored preference %s as %s', async (stored, pref) => {
    localStorage.setItem(COLOR_MODE_STORAGE_KEY, stored);
    await useColorModeStore.getState().hydrate(storage);
    expect(useColorModeStore.getState()).toMatchObject({ pref, hydrated: true });
  });
});
