import { memeSchema, type Meme, lazySchema } from '@lurq/schemas';
import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';

export const CUSTOM_MEME_STORAGE_BASE = '@lurq/custom_meme_catalog_v1:';

export interface CustomMemeScope {
  environment: string;
  userNo: string;
}

export const customMemeStorageKey = (scope: CustomMemeScope): string =>
  `${CUSTOM_MEME_STORAGE_BASE}${scope.environment}:${scope.userNo}`;

export interface CustomMemeState {
  /** The scope the list belongs to ("environment:user"), null before the first load. */
  scopeKey: string | null;
  /** Newest first. */
  memes: Meme[];
  loaded: boolean;
  /** Reads the cached list of the current scope (a list that does not parse is deleted). */
  load(): Promise<Meme[]>;
  /** Replaces the list (the server's answer). */
  save(memes: readonly Meme[]): Promise<void>;
  clear(): Promise<void>;
  /** Puts a meme first, replacing one with the same id; false when it was there already. */
  insert(meme: Meme): Promise<boolean>;
  remove(id: number): Promise<void>;
  moveToFront(id: number): Promise<void>;
  reset(): void;
}

export type CustomMemeStore = StoreApi<CustomMemeState>;

const listSchema = lazySchema(() => z.array(memeSchema));

/** Each meme of the custom list reads as CUSTOM with the cache key of its id. */
export const asCustomMeme = (meme: Meme): Meme => ({ ...meme, source: 'CUSTOM', cacheKey: `custom-meme:${meme.id}` });

export function createCustomMemeStore(deps: {
  storage: KeyValueStorage;
  scope: () => CustomMemeScope | null;
}): CustomMemeStore {
  // writes of one list go out one after another, in call order
  let writes: Promise<void> = Promise.resolve();

  return createStore<CustomMemeState>()((set, get) => {
    const scopeKey = () => {
      const scope = deps.scope();
      return scope ? customMemeStorageKey(scope) : null;
    };
    /** The list of the current scope; a change of scope starts from an empty, unloaded list. */
    const enter = (): string | null => {
      const key = scopeKey();
      if (key !== get().scopeKey) set({ scopeKey: key, memes: [], loaded: false });
      return key;
    };
    const persist = (key: string, memes: Meme[]) => {
      writes = writes.then(() => deps.storage.setItem(key, JSON.stringify(memes))).catch(() => undefined);
      return writes;
    };
    const change = async (next: (memes: Meme[]) => Meme[]) => {
      const key = enter();
      if (!key) throw new Error('Not signed in');
      const memes = next(get().memes);
      set({ memes });
      await persist(key, memes);
    };

    return {
      scopeKey: null,
      memes: [],
      loaded: false,
      async load() {
        const key = enter();
        if (!key) return [];
        let memes: Meme[] = [];
        const text = await deps.storage.getItem(key).catch(() => null);
        if (text !== null) {
          let parsed: Meme[] | null;
          try {
            const result = listSchema.safeParse(JSON.parse(text));
            parsed = result.success ? result.data : null;
          } catch {
            parsed = null;
          }
          if (parsed) memes = parsed;
          else await deps.storage.removeItem(key).catch(() => undefined);
        }
        if (scopeKey() !== key) return get().memes;
        // memes added while the cache was read stay in front
        const added = get().memes;
        const merged = [...added, ...memes.filter((m) => !added.some((a) => a.id === m.id))];
        set({ memes: merged, loaded: true });
        return merged;
      },
      save: (memes) => change(() => [...memes]),
      async clear() {
        const key = enter();
        set({ memes: [] });
        if (key) await deps.storage.removeItem(key).catch(() => undefined);
      },
      async insert(meme) {
        const present = get().scopeKey === scopeKey() && get().memes.some((m) => m.id === meme.id);
        await change((memes) => [meme, ...memes.filter((m) => m.id !== meme.id)]);
        return !present;
      },
      remove: (id) => change((memes) => memes.filter((m) => m.id !== id)),
      moveToFront: (id) =>
        change((memes) => {
          const meme = memes.find((m) => m.id === id);
          return meme ? [meme, ...memes.filter((m) => m.id !== id)] : memes;
        }),
      reset() {
        set({ scopeKey: null, memes: [], loaded: false });
      },
    };
  });
}
