import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { RealtimeClock, TimerHandle } from '../../realtime/clock.ts';
import type { KeyValueStorage } from '../../storage/key-value-storage.ts';
import { lazySchema } from '@lurq/schemas';

export const RECALLED_DRAFTS_KEY = '@lurq/recalled_drafts_v1';
export const RECALL_REEDIT_WINDOW_MS = 300_000;

const entrySchema = lazySchema(() => z.object({ text: z.string(), recalledAt: z.number() }));

export interface RecalledDraftsState {
  /** user number + ":" + message id -> the recalled text. */
  entries: Readonly<Record<string, { text: string; recalledAt: number }>>;
  hydrate(): Promise<void>;
  keep(userNo: string, messageId: string, text: string): void;
  read(userNo: string | null, messageId: string): string | null;
  reeditableMessageIds(userNo: string | null): string[];
  reset(): void;
}

export type RecalledDraftsStore = StoreApi<RecalledDraftsState>;

/** Texts of my recalled messages, offered for re-editing for five minutes. */
export function createRecalledDraftsStore(storage: KeyValueStorage, clock: RealtimeClock): RecalledDraftsStore {
  const timers = new Map<string, TimerHandle>();
  return createStore<RecalledDraftsState>()((set, get) => {
    const live = (entry: { recalledAt: number }) => clock.now() - entry.recalledAt < RECALL_REEDIT_WINDOW_MS;
    const persist = () => void storage.setItem(RECALLED_DRAFTS_KEY, JSON.stringify(get().entries));
    const expire = (key: string, at: number) => {
      const existing = timers.get(key);
      if (existing !== undefined) clock.clearTimeout(existing);
      timers.set(
        key,
        clock.setTimeout(
          () => {
            timers.delete(key);
            const entries = { ...get().entries };
            delete entries[key];
            set({ entries });
            persist();
          },
          Math.max(0, at + RECALL_REEDIT_WINDOW_MS - clock.now()),
        ),
      );
    };
    return {
      entries: {},
      async hydrate() {
        let raw: unknown;
        try {
          raw = JSON.parse((await storage.getItem(RECALLED_DRAFTS_KEY)) ?? 'null');
        } catch {
          raw = null;
        }
        const entries: Record<string, { text: string; recalledAt: number }> = {};
        if (typeof raw === 'object' && raw !== null) {
          for (const [key, value] of Object.entries(raw)) {
            const entry = entrySchema.safeParse(value);
            if (entry.success && live(entry.data)) entries[key] = entry.data;
          }
        }
        set({ entries: { ...entries, ...get().entries } });
        for (const [key, entry] of Object.entries(entries)) expire(key, entry.recalledAt);
      },
      keep(userNo, messageId, text) {
        const key = `${userNo}:${messageId}`;
        const recalledAt = clock.now();
        set({ entries: { ...get().entries, [key]: { text, recalledAt } } });
        persist();
        expire(key, recalledAt);
      },
      read(userNo, messageId) {
        if (!userNo) return null;
        const entry = get().entries[`${userNo}:${messageId}`];
        return entry && live(entry) ? entry.text : null;
      },
      reeditableMessageIds(userNo) {
        if (!userNo) return [];
        const prefix = `${userNo}:`;
        return Object.entries(get().entries)
          .filter(([key, entry]) => key.startsWith(prefix) && live(entry))
          .map(([key]) => key.slice(prefix.length));
      },
      reset() {
        for (const timer of timers.values()) clock.clearTimeout(timer);
        timers.clear();
        set({ entries: {} });
      },
    };
  });
}
