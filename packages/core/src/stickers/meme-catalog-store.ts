import { memeCatalogueSchema, type MemeGroup } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { readStoredJson } from '../storage/key-value-storage.ts';
import { builtinMemeFile, isBuiltinGroupIcon, presetMemeCatalog } from './meme-catalog.ts';

export const MEME_CATALOG_STORAGE_KEY = '@lurq/meme_catalog_v1';

export interface MemeCatalogDeps {
  storage: KeyValueStorage;
  /** `listDefaultMemes`: the preset groups, parsed. */
  fetchDefaults: () => Promise<MemeGroup[]>;
  /** Warms the image cache; built-in pictures are never handed here. */
  prefetch?: (urls: string[]) => void;
}

export interface MemeCatalogState {
  catalog: MemeGroup[];
  fromRemote: boolean;
  remoteTried: boolean;
  hydrated: boolean;
  /** The cached list, once; used only while no server list was applied. */
  hydrate(): Promise<void>;
  /** Asks the server unless it was asked already (one request at a time). */
  ensure(): Promise<void>;
  /** Asks the server again. */
  refresh(): Promise<void>;
  reset(): void;
}

export type MemeCatalogStore = StoreApi<MemeCatalogState>;

/** Pictures worth fetching ahead: every group icon and the first group's stickers, except built-in ones. */
export function memeCatalogPrefetchUrls(groups: readonly MemeGroup[]): string[] {
  const icons = groups.map((g) => g.iconUrl).filter((url): url is string => !!url && !isBuiltinGroupIcon(url));
  const memes = (groups[0]?.memes ?? []).map((m) => m.url).filter((url) => builtinMemeFile(url) === null);
  return [...icons, ...memes];
}

export function createMemeCatalogStore(deps: MemeCatalogDeps): MemeCatalogStore {
  let generation = 0;
  let hydrating: Promise<void> | null = null;
  let fetching: Promise<void> | null = null;

  return createStore<MemeCatalogState>()((set, get) => {
    function hydrate(): Promise<void> {
      if (get().hydrated) return Promise.resolve();
      const token = generation;
      hydrating ??= (async () => {
        const cached = await readStoredJson(deps.storage, MEME_CATALOG_STORAGE_KEY, memeCatalogueSchema);
        if (token !== generation) return;
        if (cached && cached.length > 0 && !get().fromRemote) set({ catalog: cached });
        set({ hydrated: true });
      })().finally(() => {
        hydrating = null;
      });
      return hydrating;
    }

    function fetchRemote(): Promise<void> {
      const token = generation;
      fetching ??= (async () => {
        let groups: MemeGroup[] | null;
        try {
          groups = await deps.fetchDefaults();
        } catch {
          groups = null;
        }
        if (token !== generation) return;
        set({ remoteTried: true });
        // an empty answer or an error leaves what is shown
        if (!groups || groups.length === 0) return;
        set({ catalog: groups, fromRemote: true });
        await deps.storage.setItem(MEME_CATALOG_STORAGE_KEY, JSON.stringify(groups)).catch(() => undefined);
        deps.prefetch?.(memeCatalogPrefetchUrls(groups));
      })().finally(() => {
        fetching = null;
      });
      return fetching;
    }

    return {
      catalog: presetMemeCatalog(),
      fromRemote: false,
      remoteTried: false,
      hydrated: false,
      hydrate,
      async ensure() {
        await hydrate();
        if (get().fromRemote || get().remoteTried) return;
        await fetchRemote();
      },
      async refresh() {
        await hydrate();
        await fetchRemote();
      },
      reset() {
        generation += 1;
        hydrating = null;
        fetching = null;
        set({ catalog: presetMemeCatalog(), fromRemote: false, remoteTried: false, hydrated: false });
      },
    };
  });
}
