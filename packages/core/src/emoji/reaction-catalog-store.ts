import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { readStoredJson } from '../storage/key-value-storage.ts';
import { createInlineEmojiCatalog, mayHoldInlineEmoji, type InlineEmojiCatalog } from './inline-emoji.ts';
import {
  mergeKnownTypes,
  parseReactionOption,
  parseServerCatalog,
  type MediaUrlCheck,
  type ReactionOption,
} from './reaction-options.ts';
import { lazySchema } from '@lurq/schemas';

export const REACTION_CATALOG_STORAGE_BASE = '@lurq/reaction_catalog_v1:';
export const REACTION_CATALOG_RETRY_MS = 30_000;

export interface ReactionCatalogDeps {
  storage: KeyValueStorage;
  /** GET "/api/im/reaction-types"; the raw answer, validated here option by option. */
  fetchCatalog: () => Promise<unknown>;
  /** The backend environment the catalogue belongs to ("prod", "dev"). */
  getEnvironment: () => string;
  isAllowedMediaUrl: MediaUrlCheck;
  now?: () => number;
}

export interface ReactionCatalogState {
  environment: string | null;
  /** The selectable reactions: the server's when its catalogue is enabled, else none. */
  types: ReactionOption[];
  /** Every type a token may still name, retired ones included. */
  knownTypes: ReactionOption[];
  hydrated: boolean;
  remoteTried: boolean;
  retryAfter: number;
  /** Loads once per environment: the cached copy first, then the server unless asked already. */
  ensureReactionCatalog(): Promise<void>;
  /** Asks the server again (screen focus, app foreground), still no sooner than the retry time. */
  refreshReactionCatalog(): Promise<void>;
  /** Loads only when one of the texts holds something shaped like a token. */
  ensureReactionCatalogForTexts(texts: readonly string[]): Promise<void>;
  reset(): void;
}

const cachedSchema = lazySchema(() =>
  z.object({
    catalog: z.object({ enabled: z.boolean(), types: z.array(z.unknown()) }),
    knownTypes: z.array(z.unknown()),
  }),
);

const initial = {
  environment: null,
  types: [],
  knownTypes: [],
  hydrated: false,
  remoteTried: false,
  retryAfter: 0,
};

export type ReactionCatalogStore = StoreApi<ReactionCatalogState>;

export function createReactionCatalogStore(deps: ReactionCatalogDeps): ReactionCatalogStore {
  const now = deps.now ?? (() => Date.now());
  const storageKey = (environment: string) => REACTION_CATALOG_STORAGE_BASE + environment;
  const parseOptions = (values: readonly unknown[]) =>
    values.map((v) => parseReactionOption(v, deps.isAllowedMediaUrl)).filter((o) => o !== null);
  // Bumped on reset and on a change of environment; a load that started before answers into nothing.
  let generation = 0;
  let inflight: { environment: string; generation: number; promise: Promise<void> } | null = null;

  return createStore<ReactionCatalogState>()((set, get) => {
    const current = (token: number, environment: string) => token === generation && get().environment === environment;

    async function applyCache(token: number, environment: string) {
      const cached = await readStoredJson(deps.storage, storageKey(environment), cachedSchema);
      if (!current(token, environment) || get().remoteTried || get().hydrated) return;
      if (!cached) return set({ hydrated: true });
      const catalog = parseServerCatalog(cached.catalog, deps.isAllowedMediaUrl);
      const types = catalog.ok && catalog.enabled ? catalog.types : [];
      const knownTypes = mergeKnownTypes(catalog.ok ? catalog.types : [], parseOptions(cached.knownTypes));
      set({ types, knownTypes, hydrated: true });
    }

    async function askServer(token: number, environment: string) {
      let raw: unknown;
      try {
        raw = await deps.fetchCatalog();
      } catch {
        if (current(token, environment)) set({ retryAfter: now() + REACTION_CATALOG_RETRY_MS });
        return;
      }
      if (!current(token, environment)) return;
      const catalog = parseServerCatalog(raw, deps.isAllowedMediaUrl);
      if (!catalog.ok) {
        // a catalogue that contradicts itself is treated like a failed answer: the previous state stays
        set({ retryAfter: now() + REACTION_CATALOG_RETRY_MS });
        return;
      }
      const knownTypes = mergeKnownTypes(catalog.types, get().knownTypes);
      set({
        types: catalog.enabled ? catalog.types : [],
        knownTypes,
        hydrated: true,
        remoteTried: true,
        retryAfter: 0,
      });
      const record = { catalog: { enabled: catalog.enabled, types: catalog.types }, knownTypes };
      await deps.storage.setItem(storageKey(environment), JSON.stringify(record));
    }

    function load(force: boolean): Promise<void> {
      const environment = deps.getEnvironment();
      if (get().environment !== environment) {
        generation += 1;
        set({ ...initial, environment });
      }
      if (inflight && inflight.environment === environment && inflight.generation === generation) {
        return inflight.promise;
      }
      const token = generation;
      const promise = (async () => {
        if (!get().hydrated && !get().remoteTried) await applyCache(token, environment);
        if (!current(token, environment)) return;
        if (get().remoteTried && !force) return;
        if (now() < get().retryAfter) return;
        await askServer(token, environment);
      })().finally(() => {
        if (inflight?.promise === promise) inflight = null;
      });
      inflight = { environment, generation: token, promise };
      return promise;
    }

    return {
      ...initial,
      ensureReactionCatalog: () => load(false),
      refreshReactionCatalog: () => load(true),
      ensureReactionCatalogForTexts: (texts) => (texts.some(mayHoldInlineEmoji) ? load(false) : Promise.resolve()),
      reset() {
        generation += 1;
        inflight = null;
        set({ ...initial });
      },
    };
  });
}

const catalogs = new WeakMap<readonly ReactionOption[], InlineEmojiCatalog>();

/** The inline emoji pictures of every known type (old tokens keep drawing); one catalogue per state. */
export function selectInlineEmojiCatalog(state: Pick<ReactionCatalogState, 'knownTypes'>): InlineEmojiCatalog {
  let catalog = catalogs.get(state.knownTypes);
  if (!catalog) {
    catalog = createInlineEmojiCatalog(state.knownTypes);
    catalogs.set(state.knownTypes, catalog);
  }
  return catalog;
}
