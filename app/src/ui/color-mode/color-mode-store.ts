import { create } from 'zustand';
import { useEffect, useSyncExternalStore } from 'react';
import type { KeyValueStorage } from '@lurq/core';
import { useKeyValueStorage } from '../storage/storage-context';
import { mediaQueryList } from '../hooks/media-query';
import { installColorModeResolver } from './app-color-mode';
import type { ColorMode } from '../tokens/color';

export type ColorModePref = 'system' | 'light' | 'dark';

export const COLOR_MODE_STORAGE_KEY = '@lurq/color_mode_v1';
export const DARK_MODE_ENABLED = true;

const DARK_QUERY = '(prefers-color-scheme: dark)';

function darkMedia(): MediaQueryList | null {
  return mediaQueryList(DARK_QUERY);
}

export function platformColorScheme(): ColorMode {
  return darkMedia()?.matches ? 'dark' : 'light';
}

export function effectiveColorMode(pref: ColorModePref, platform: ColorMode): ColorMode {
  if (!DARK_MODE_ENABLED) return 'light';
  return pref === 'system' ? platform : pref;
}

function isPref(value: unknown): value is ColorModePref {
  return value === 'system' || value === 'light' || value === 'dark';
}

interface ColorModeState {
  pref: ColorModePref;
  hydrated: boolean;
  hydrate: (storage: KeyValueStorage) => Promise<void>;
  setPref: (pref: ColorModePref, storage: KeyValueStorage) => void;
  reset: () => void;
}

let hydrating: Promise<void> | null = null;

export const useColorModeStore = create<ColorModeState>()((set, get) => ({
  pref: 'system',
  hydrated: false,
  hydrate: (storage) => {
    if (get().hydrated) return Promise.resolve();
    hydrating ??= storage.getItem(COLOR_MODE_STORAGE_KEY).then((stored) => {
      // A choice made while the read was out wins over the stored one.
      if (!get().hydrated) set({ pref: isPref(stored) ? stored : get().pref, hydrated: true });
    });
    return hydrating;
  },
  setPref: (pref, storage) => {
    if (!isPref(pref)) return;
    set({ pref, hydrated: true });
    void storage.setItem(COLOR_MODE_STORAGE_KEY, pref);
  },
  reset: () => {
    hydrating = null;
    set({ pref: 'system', hydrated: false });
  },
}));

installColorModeResolver(() => effectiveColorMode(useColorModeStore.getState().pref, platformColorScheme()));

function subscribePlatform(onChange: () => void): () => void {
  const media = darkMedia();
  media?.addEventListener?.('change', onChange);
  return () => media?.removeEventListener?.('change', onChange);
}

/** Effective colour mode; hydrates the stored preference on first use. */
export function useColorMode(): ColorMode {
  const pref = useColorModeStore((s) => s.pref);
  const platform = useSyncExternalStore(subscribePlatform, platformColorScheme, () => 'light' as ColorMode);
  const storage = useKeyValueStorage();
  useEffect(() => {
    void useColorModeStore.getState().hydrate(storage);
  }, [storage]);
  return effectiveColorMode(pref, platform);
}

export function useColorModePref(): ColorModePref {
  return useColorModeStore((s) => s.pref);
}

export function setPref(pref: ColorModePref, storage: KeyValueStorage): void {
  useColorModeStore.getState().setPref(pref, storage);
}
