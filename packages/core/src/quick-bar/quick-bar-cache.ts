import { z } from 'zod';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { isQuickBarId, QUICK_BAR_CONVERSATION_ID, type QuickBarProtocol } from './quick-bar-model.ts';
import { lazySchema } from '@lurq/schemas';

export interface QuickBarScope {
  account: string;
  environment: string;
}

export interface CachedPinSet {
  pinned: string[] | null;
  etag: string | null;
}

export interface QuickBarCacheRecord {
  protocol: QuickBarProtocol;
  default: CachedPinSet;
  chats: Record<string, CachedPinSet>;
}

const scopeSuffix = (scope: QuickBarScope) =>
  `${encodeURIComponent(scope.account)}:${encodeURIComponent(scope.environment)}`;
export const quickBarCacheKey = (scope: QuickBarScope) => `quick-bar:v2:${scopeSuffix(scope)}`;
export const quickBarLegacyCacheKey = (scope: QuickBarScope) => `quick-bar:v1:${scopeSuffix(scope)}`;

// A cache written by an older build or edited by hand must not put an id the server would refuse on the bar.
const cachedSetSchema = lazySchema(() =>
  z.object({
    pinned: z
      .array(z.unknown())
      .nullable()
      .transform((list) => (list ? [...new Set(list.filter(isQuickBarId))] : null)),
    etag: z.string().nullable(),
  }),
);

const cacheSchema = lazySchema(() =>
  z.object({
    protocol: z.enum(['v5', 'v4.1']),
    default: cachedSetSchema,
    chats: z.record(z.string(), z.unknown()).transform((chats) =>
      Object.fromEntries(
        Object.entries(chats).flatMap(([id, value]) => {
          const parsed = cachedSetSchema.safeParse(value);
          return QUICK_BAR_CONVERSATION_ID.test(id) && parsed.success ? [[id, parsed.data]] : [];
        }),
      ),
    ),
  }),
);

function parseJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The last known bar of a scope: the current cache, else the older one that held the default set only. */
export async function loadQuickBarCache(
  storage: KeyValueStorage,
  scope: QuickBarScope,
): Promise<QuickBarCacheRecord | null> {
  const current = cacheSchema.safeParse(parseJson(await storage.getItem(quickBarCacheKey(scope))));
  if (current.success) return current.data;
  const legacy = cachedSetSchema.safeParse(parseJson(await storage.getItem(quickBarLegacyCacheKey(scope))));
  return legacy.success ? { protocol: 'v4.1', default: legacy.data, chats: {} } : null;
}

export function saveQuickBarCache(
  storage: KeyValueStorage,
  scope: QuickBarScope,
  record: QuickBarCacheRecord,
): Promise<void> {
  return storage.setItem(quickBarCacheKey(scope), JSON.stringify(record));
}
