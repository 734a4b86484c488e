import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { readStoredJson } from '../storage/key-value-storage.ts';
import { recordRecentReaction, type RecentReaction } from './recent-reactions.ts';
import { lazySchema } from '@lurq/schemas';

export const RECENT_REACTIONS_STORAGE_BASE = '@lurq/recent_message_reactions_v1:';

/** A scope is the environment, ":" and the user number. */
export const recentReactionsScope = (environment: string, userNo: string) => `${environment}:${userNo}`;
export const recentReactionsStorageKey = (scope: string) => RECENT_REACTIONS_STORAGE_BASE + encodeURIComponent(scope);

const storedSchema = lazySchema(() =>
  z.array(z.object({ reactionTypeId: z.string().min(1), weight: z.number().positive(), lastUsedAt: z.number() })),
);

export interface RecentReactionsState {
  byScope: Record<string, RecentReaction[]>;
  /** Loads a scope's list once; unreadable stored lists count as empty. */
  hydrate(scope: string): Promise<RecentReaction[]>;
  /** Records a use of a reaction (after a successful add) and stores the list. */
  record(scope: string, reactionTypeId: string, catalogOrder?: readonly string[]): Promise<void>;
  reset(): void;
}

export type RecentReactionsStore = StoreApi<RecentReactionsState>;

export function createRecentReactionsStore(deps: {
  storage: KeyValueStorage;
  now?: () => number;
}): RecentReactionsStore {
  const now = deps.now ?? (() => Date.now());
  // One chain per scope: reads and writes of a scope run one after another, in call order.
  let chains = new Map<string, Promise<unknown>>();
  let generation = 0;

  const serial = <T>(scope: string, work: () => Promise<T>): Promise<T> => {
    const table = chains;
    const next = (table.get(scope) ?? Promise.resolve()).then(work, work);
    table.set(
      scope,
      next.catch(() => undefined),
    );
    return next;
  };

  return createStore<RecentReactionsState>()((set, get) => {
    const load = async (scope: string, token: number) => {
      const known = get().byScope[scope];
      if (known) return known;
      const stored = (await readStoredJson(deps.storage, recentReactionsStorageKey(scope), storedSchema)) ?? [];
      if (token === generation && !get().byScope[scope]) set({ byScope: { ...get().byScope, [scope]: stored } });
      return get().byScope[scope] ?? stored;
    };

    return {
      byScope: {},
      hydrate(scope) {
        const token = generation;
        return serial(scope, () => load(scope, token));
      },
      record(scope, reactionTypeId, catalogOrder = []) {
        const token = generation;
        return serial(scope, async () => {
          const list = await load(scope, token);
          if (token !== generation) return;
          const next = recordRecentReaction(list, reactionTypeId, now(), catalogOrder);
          set({ byScope: { ...get().byScope, [scope]: next } });
          await deps.storage.setItem(recentReactionsStorageKey(scope), JSON.stringify(next));
        });
      },
      reset() {
        generation += 1;
        chains = new Map();
        set({ byScope: {} });
      },
    };
  });
}
