import { spaceCardListSchema, type ImConversationNotificationSettings } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import type { MessagingContext } from '../im/messaging-context.ts';
import { readFriendRelationV2Enabled } from '../launch/launch-settings.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { mergeIslandCapabilities, type IslandAliases } from './island-ownership.ts';
import { spaceCardsAsGroups, type IslandSummary } from './island-summary.ts';
import { pickNotificationSettings } from './notification-settings.ts';

type Settings = ImConversationNotificationSettings;

export const ISLAND_OWNERSHIP_KEY_PREFIX = 'island-ownership:';

export interface CapabilityChange {
  spaceNo: string;
  previous: IslandSummary;
  current: IslandSummary;
}

export interface IslandCardsUpdate {
  groups: IslandSummary[];
  changedCapabilities: CapabilityChange[];
}

export interface IslandListState {
  groups: IslandSummary[] | null;
  groupCount: number | null;
  fetched: boolean;
  error: boolean;
  inflight: Promise<IslandSummary[]> | null;
  ownership: IslandAliases;
  capabilitySnapshots: Readonly<Record<string, IslandSummary>>;
  notificationSettings: Readonly<Record<string, Settings>>;
  notificationSnapshotVersions: Readonly<Record<string, number>>;

  ensureGroups(options?: IslandLoadOptions): Promise<IslandSummary[]>;
  refreshGroups(options?: IslandLoadOptions): Promise<IslandSummary[]>;
  fetch(): Promise<void>;
  retry(): void;
  invalidate(resetAliases?: boolean): void;
  registerConversation(conversationId: string, spaceNo: string): void;
  forgetConversation(conversationId: string): void;
  mergeCapabilities(islands: readonly IslandSummary[]): IslandSummary[];
  mergeNotificationSettings(islands: readonly IslandSummary[]): IslandSummary[];
  applyNotificationSettings(conversationId: string, settings: Settings): Settings;
  subscribeIslandCardsUpdated(listener: (update: IslandCardsUpdate) => void): () => void;
  /** The list's generation; a load started in an older one is dropped. */
  generation(): number;
  reset(): void;
}

export interface IslandLoadOptions {
  /** The chat screen's caller asks for hidden private AI chats too. */
  includeHiddenDirectAi?: boolean;
}

export interface IslandListDeps {
  http: HttpClient;
  context: MessagingContext;
  storage: KeyValueStorage;
  getLaunchSettings(): Readonly<Record<string, unknown>> | null | undefined;
}

const initialData = {
  groups: null,
  groupCount: null,
  fetched: false,
  error: false,
  inflight: null,
  notificationSettings: {},
  notificationSnapshotVersions: {},
};

function parseAliases(text: string | null): Record<string, string> {
  if (!text) return {};
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return {};
    const aliases: Record<string, string> = {};
    for (const [key, spaceNo] of Object.entries(value)) if (typeof spaceNo === 'string') aliases[key] = spaceNo;
    return aliases;
  } catch {
    return {};
  }
}

export type IslandListStore = StoreApi<IslandListState>;

/**
 * The island list: one load at a time (callers share it; a refresh during a load runs it once more), results
 * dropped when the list was invalidated or the account changed meanwhile.
 */
export function createIslandListStore(deps: IslandListDeps): IslandListStore {
  let generation = 0;
  let rerun = false;
  const listeners = new Set<(update: IslandCardsUpdate) => void>();
  const aliasKey = (userNo: string) => ISLAND_OWNERSHIP_KEY_PREFIX + userNo;

  return createStore<IslandListState>()((set, get) => {
    const persistAliases = (userNo: string | null, aliases: IslandAliases) => {
      if (!userNo) return;
      void deps.storage.setItem(aliasKey(userNo), JSON.stringify(aliases)).catch(() => undefined);
    };

    async function requestList(options: IslandLoadOptions): Promise<IslandSummary[]> {
      const query: Record<string, string> = { avatarScope: 'global' };
      if (readFriendRelationV2Enabled(deps.getLaunchSettings())) query.includeArchived = 'true';
      if (options.includeHiddenDirectAi) query.includeHiddenDirectAi = 'true';
      const cards = parseStrict(spaceCardListSchema, (await deps.http.get('/api/spaces', { query })) ?? null);
      return spaceCardsAsGroups(cards);
    }

    function apply(islands: IslandSummary[], persisted: Record<string, string>, userNo: string | null): void {
      const previousSnapshots = get().capabilitySnapshots;
      const snapshotVersions: Record<string, number> = {};
      for (const island of islands) {
        if (island.notificationSettings) snapshotVersions[island.conversationId] = island.notificationSettings.version;
      }
      const merged = get().mergeNotificationSettings(get().mergeCapabilities(islands));
      const aliases: Record<string, string> = { ...persisted, ...get().ownership };
      for (const island of merged) {
        if (!island.spaceNo) continue;
        aliases[island.conversationId] = island.spaceNo;
        if (island.directAi) aliases[island.directAi.conversationId] = island.spaceNo;
      }
      set({
        groups: merged,
        ownership: aliases,
        notificationSnapshotVersions: snapshotVersions,
        groupCount: merged.filter((island) => island.archived !== true).length,
        error: false,
      });
      persistAliases(userNo, aliases);
      const changedCapabilities: CapabilityChange[] = [];
      for (const island of merged) {
        const previous = previousSnapshots[island.spaceNo];
        if (previous && previous.capabilitiesVersion !== island.capabilitiesVersion) {
          changedCapabilities.push({ spaceNo: island.spaceNo, previous, current: island });
        }
      }
      const update = { groups: merged, changedCapabilities };
      for (const listener of [...listeners]) {
        try {
          listener(update);
        } catch {
          // one listener's failure must not stop the others
        }
      }
    }

    function startLoad(options: IslandLoadOptions): Promise<IslandSummary[]> {
      const loadGeneration = generation;
      const userNo = deps.context.getUserNo();
      const current = () => generation === loadGeneration && deps.context.getUserNo() === userNo;
      const run = async (): Promise<IslandSummary[]> => {
        for (;;) {
          rerun = false;
          try {
            const islands = await requestList(options);
            if (!current()) return islands;
            const persisted = userNo ? parseAliases(await deps.storage.getItem(aliasKey(userNo))) : {};
            if (!current()) return islands;
            apply(islands, persisted, userNo);
            if (!(current() && rerun)) return get().groups ?? islands;
          } catch (error) {
            if (!current()) throw error;
            // A refresh that fails keeps the list it had; only a failed first load shows the retry screen.
            if (userNo && get().groups === null) set({ error: true });
            if (!rerun) throw error;
          }
        }
      };
      const promise = run().finally(() => {
        if (current() && get().inflight === promise) set({ inflight: null });
      });
      set({ inflight: promise, fetched: true });
      return promise;
    }

    return {
      ...initialData,
      ownership: {},
      capabilitySnapshots: {},

      ensureGroups(options = {}) {
        const { groups, inflight } = get();
        if (groups) return Promise.resolve(groups);
        return inflight ?? startLoad(options);
      },

      refreshGroups(options = {}) {
        const running = get().inflight;
        if (running) {
          rerun = true;
          return running;
        }
        return startLoad(options);
      },

      async fetch() {
        try {
          await get().ensureGroups();
        } catch {
          // the store's `error` tells the screens
        }
      },

      retry() {
        set({ fetched: false, error: false });
      },

      invalidate(resetAliases = false) {
        generation += 1;
        rerun = false;
        set({ ...initialData, ...(resetAliases ? { ownership: {}, capabilitySnapshots: {} } : {}) });
      },

      registerConversation(conversationId, spaceNo) {
        const ownership = { ...get().ownership, [conversationId]: spaceNo };
        set({ ownership });
        persistAliases(deps.context.getUserNo(), ownership);
      },

      forgetConversation(conversationId) {
        if (!(conversationId in get().ownership)) return;
        const ownership = { ...get().ownership };
        delete ownership[conversationId];
        set({ ownership });
        persistAliases(deps.context.getUserNo(), ownership);
      },

      mergeCapabilities(islands) {
        const snapshots = { ...get().capabilitySnapshots };
        const merged = islands.map((island) => {
          const next = mergeIslandCapabilities(snapshots[island.spaceNo], island);
          snapshots[island.spaceNo] = next;
          return next;
        });
        set({ capabilitySnapshots: snapshots });
        return merged;
      },

      mergeNotificationSettings(islands) {
        const overrides = { ...get().notificationSettings };
        const merged = islands.map((island) => {
          const winner = pickNotificationSettings(overrides[island.conversationId], island.notificationSettings);
          if (!winner) return island;
          overrides[island.conversationId] = winner;
          return winner === island.notificationSettings ? island : { ...island, notificationSettings: winner };
        });
        set({ notificationSettings: overrides });
        return merged;
      },

      applyNotificationSettings(conversationId, settings) {
        const winner = pickNotificationSettings(get().notificationSettings[conversationId], settings) ?? settings;
        const groups = get().groups?.map((island) =>
          island.conversationId === conversationId && island.notificationSettings !== winner
            ? { ...island, notificationSettings: winner }
            : island,
        );
        set({
          notificationSettings: { ...get().notificationSettings, [conversationId]: winner },
          groups: groups ?? null,
        });
        return winner;
      },

      subscribeIslandCardsUpdated(listener) {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },

      generation: () => generation,

      reset() {
        get().invalidate(true);
      },
    };
  });
}
