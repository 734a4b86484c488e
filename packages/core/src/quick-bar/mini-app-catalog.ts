import { z } from 'zod';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { quickBarLegacyCacheKey, type QuickBarScope } from './quick-bar-cache.ts';
import { lazySchema } from '@lurq/schemas';

/** A catalogue entry is shown without a new request for this long after it was read. */
export const MINI_APP_CATALOG_FRESH_MS = 60_000;
/** An older entry still names apps while a new read runs, up to this age. */
export const MINI_APP_CATALOG_TRUST_MS = 24 * 60 * 60 * 1000;

const APP_KEY = /^[a-z0-9][a-z0-9-]{1,63}$/;

const itemSchema = lazySchema(() =>
  z
    .object({
      appKey: z.string().regex(APP_KEY),
      kind: z.enum(['tool', 'game']),
      name: z.union([z.string(), z.record(z.string(), z.unknown())]),
      iconUrl: z.string().nullish(),
      protocol: z.number().int(),
      version: z.union([z.string(), z.number()]).nullish(),
      pinned: z.boolean().optional(),
      pinnedAt: z.number().nullish(),
    })
    .passthrough(),
);

export type MiniAppCatalogItem = z.output<typeof itemSchema>;

// one malformed app must not hide the rest
const catalogAnswerSchema = lazySchema(() =>
  z.object({
    items: z.array(z.unknown()).transform((items) =>
      items.flatMap((item) => {
        const parsed = itemSchema.safeParse(item);
        return parsed.success ? [parsed.data] : [];
      }),
    ),
  }),
);

/** Another member pinned or unpinned an island's app. */
export const miniAppPinsChangedSchema = lazySchema(() => z.object({ conversationId: z.string().min(1) }).passthrough());

/** Whose catalogue: an island's group chat (bridge protocol 4), or none for a direct-AI chat (protocol 2). */
export type MiniAppCatalogScope = { conversationId: string } | null;

const scopeKey = (scope: MiniAppCatalogScope) => (scope ? `conversation:${scope.conversationId}` : 'global');

export function listMiniApps(http: HttpClient, scope: MiniAppCatalogScope): Promise<MiniAppCatalogItem[]> {
  const query: Record<string, string | number> = scope
    ? { supportedProtocol: 4, conversationId: scope.conversationId }
    : { supportedProtocol: 2 };
  return http.get('/api/mini-apps', { query }).then((answer) => parseStrict(catalogAnswerSchema, answer).items);
}

/**
 * An app's name in the display locale: that locale, else English for Chinese and Chinese for the others, else
 * any name it has.
 */
export function miniAppName(name: MiniAppCatalogItem['name'], locale: string): string | null {
  if (typeof name === 'string') return name.trim() || null;
  const text = (key: string) => {
    const value = name[key];
    return typeof value === 'string' && value.trim() ? value : null;
  };
  const fallback = locale.toLowerCase().startsWith('zh') ? ['en-US', 'en'] : ['zh-CN', 'zh'];
  for (const key of [locale, locale.split('-')[0]!, ...fallback]) {
    const found = text(key);
    if (found) return found;
  }
  for (const key of Object.keys(name)) {
    const found = text(key);
    if (found) return found;
  }
  return null;
}

interface Entry {
  items: MiniAppCatalogItem[];
  at: number;
}

export interface MiniAppCatalog {
  /** The scope's items: the fresh ones at once, else a new read (one at a time per scope). */
  list(scope: MiniAppCatalogScope): Promise<MiniAppCatalogItem[]>;
  /** The scope's items while fresh. */
  peek(scope: MiniAppCatalogScope): MiniAppCatalogItem[] | null;
  /** The scope's items while they may still be trusted for display. */
  peekStale(scope: MiniAppCatalogScope): MiniAppCatalogItem[] | null;
  invalidate(scope?: MiniAppCatalogScope): void;
  subscribe(listener: () => void): () => void;
}

/** The catalogue of mini apps, held for the process; the account's change clears it. */
export function createMiniAppCatalog(deps: {
  load(scope: MiniAppCatalogScope): Promise<MiniAppCatalogItem[]>;
  now(): number;
}): MiniAppCatalog {
  const entries = new Map<string, Entry>();
  const running = new Map<string, Promise<MiniAppCatalogItem[]>>();
  const listeners = new Set<() => void>();
  let generation = 0;
  const notify = () => listeners.forEach((listener) => listener());
  const within = (scope: MiniAppCatalogScope, ms: number) => {
    const entry = entries.get(scopeKey(scope));
    return entry && deps.now() - entry.at <= ms ? entry.items : null;
  };
  return {
    list(scope) {
      const fresh = within(scope, MINI_APP_CATALOG_FRESH_MS);
      if (fresh) return Promise.resolve(fresh);
      const key = scopeKey(scope);
      const pending = running.get(key);
      if (pending) return pending;
      const started = generation;
      const read = deps.load(scope).then(
        (items) => {
          running.delete(key);
          // an answer that was asked for before an invalidation describes what is no longer so
          if (started === generation) {
            entries.set(key, { items, at: deps.now() });
            notify();
          }
          return items;
        },
        (error: unknown) => {
          running.delete(key);
          throw error;
        },
      );
      running.set(key, read);
      return read;
    },
    peek: (scope) => within(scope, MINI_APP_CATALOG_FRESH_MS),
    peekStale: (scope) => within(scope, MINI_APP_CATALOG_TRUST_MS),
    invalidate(scope) {
      generation += 1;
      running.clear();
      if (scope === undefined) entries.clear();
      else entries.delete(scopeKey(scope));
      notify();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The mini-app items the bar last knew, by "app:" id, so pins made on the phone keep their names offline. */
export type QuickBarCatalogNames = Record<string, string>;

const catalogCacheKey = (scope: QuickBarScope) => `${quickBarLegacyCacheKey(scope)}:catalog`;
const cachedNamesSchema = lazySchema(() => z.record(z.string().regex(/^app:/), z.string()));

export const quickBarCatalogCache = {
  async load(storage: KeyValueStorage, scope: QuickBarScope): Promise<QuickBarCatalogNames> {
    try {
      const parsed = cachedNamesSchema.safeParse(JSON.parse((await storage.getItem(catalogCacheKey(scope))) ?? '{}'));
      return parsed.success ? parsed.data : {};
    } catch {
      return {};
    }
  },
  save(storage: KeyValueStorage, scope: QuickBarScope, names: QuickBarCatalogNames): Promise<void> {
    return storage.setItem(catalogCacheKey(scope), JSON.stringify(names));
  },
};

/** The bar's names of a catalogue's apps, as "app:" ids. */
export function quickBarAppNames(items: readonly MiniAppCatalogItem[], locale: string): QuickBarCatalogNames {
  const names: QuickBarCatalogNames = {};
  for (const item of items) {
    const name = miniAppName(item.name, locale);
    if (name) names[`app:${item.appKey}`] = name;
  }
  return names;
}
