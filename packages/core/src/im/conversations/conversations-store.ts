import type { ImConversationNotificationSettings } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { IslandListStore } from '../../islands/island-list-store.ts';
import type { IslandSummary } from '../../islands/island-summary.ts';
import { unmutesOrRaises } from '../../islands/notification-settings.ts';
import type { RealtimeClock } from '../../realtime/clock.ts';
import type { MessagingContext } from '../messaging-context.ts';
import { withConversationRead } from './conversation-order.ts';

type Settings = ImConversationNotificationSettings;

export type ConversationsStatus = 'idle' | 'loading' | 'ready' | 'error';

export interface UnreadSnapshot {
  count: number;
  newestSeq: number | null;
}

export interface ConversationsState {
  status: ConversationsStatus;
  error: string | null;
  groups: IslandSummary[];
  archivedGroups: IslandSummary[];
  localBumps: Readonly<Record<string, number>>;
  notificationBaselinePending: Readonly<Record<string, number>>;

  load(): Promise<boolean>;
  refresh(): Promise<boolean>;
  /** Reloads silently; false when it failed (the list stays as it was). */
  syncLatest(): Promise<boolean>;
  applyNotificationSettings(conversationId: string, settings: Settings): void;
  markConversationRead(conversationId: string): void;
  bumpLastMessageAt(conversationId: string): void;
  applyGroupRename(conversationId: string, name: string): void;
  applyCostume(spaceNo: string, target: 'ai' | 'me', avatar: string): void;
  applyAgentRename(spaceNo: string, name: string): void;
  applyAgentReplyMode(spaceNo: string, mode: string | null): void;
  applyDmHidden(directAiConversationId: string): void;
  /** Takes (once) what `markConversationRead` remembered for the chat's unread jump. */
  consumeUnreadSnapshot(conversationId: string): UnreadSnapshot | null;
  reset(): void;
}

export interface ConversationsDeps {
  islands: IslandListStore;
  context: MessagingContext;
  clock: RealtimeClock;
  parseTime(text: string | null | undefined): number;
  /** Conversation ids of the session's own space list, and its refresh (at most every 30 s). */
  sessionGroupConversationIds?(): readonly string[];
  refreshSessionSpaces?(): Promise<unknown>;
}

const SESSION_SPACES_REFRESH_GAP_MS = 30_000;

const initial = {
  status: 'idle' as ConversationsStatus,
  error: null,
  groups: [] as IslandSummary[],
  archivedGroups: [] as IslandSummary[],
  localBumps: {},
  notificationBaselinePending: {},
};

/** Keeps entries (and the list) that did not change, so that rows re-render only on a real change. */
function keepUnchanged(previous: readonly IslandSummary[], next: IslandSummary[]): IslandSummary[] {
  const byId = new Map(previous.map((island) => [island.spaceNo, island]));
  let changed = previous.length !== next.length;
  const result = next.map((island, index) => {
    const old = byId.get(island.spaceNo);
    const kept = old && (old === island || JSON.stringify(old) === JSON.stringify(island)) ? old : island;
    if (kept !== previous[index]) changed = true;
    return kept;
  });
  return changed ? result : (previous as IslandSummary[]);
}

export type ConversationsStore = StoreApi<ConversationsState>;

/** The island list as the Messages tab and the desktop alerts read it, with local adjustments. */
export function createConversationsStore(deps: ConversationsDeps): ConversationsStore {
  let generation = 0;
  let loaded = false;
  let lastSessionRefreshAt = Number.NEGATIVE_INFINITY;
  const unreadSnapshots = new Map<string, UnreadSnapshot>();

  return createStore<ConversationsState>()((set, get) => {
    const settingsOf = (conversationId: string): Settings | undefined =>
      [...get().groups, ...get().archivedGroups].find((island) => island.conversationId === conversationId)
        ?.notificationSettings;

    function applyList(islands: readonly IslandSummary[]): void {
      const now = deps.clock.now();
      const baseline = { ...get().notificationBaselinePending };
      for (const island of islands) {
        const previous = settingsOf(island.conversationId);
        if (previous && unmutesOrRaises(previous, island.notificationSettings, now, deps.parseTime)) {
          baseline[island.conversationId] = island.notificationSettings?.version ?? 0;
        }
      }
      const snapshot = deps.islands.getState().notificationSnapshotVersions;
      for (const [conversationId, version] of Object.entries(baseline)) {
        if ((snapshot[conversationId] ?? -1) >= version) delete baseline[conversationId];
      }
      loaded = true;
      set({
        status: 'ready',
        error: null,
        groups: keepUnchanged(
          get().groups,
          islands.filter((island) => island.archived !== true),
        ),
        archivedGroups: keepUnchanged(
          get().archivedGroups,
          islands.filter((island) => island.archived === true),
        ),
        notificationBaselinePending: baseline,
      });
      maybeRefreshSessionSpaces(islands);
    }

    function maybeRefreshSessionSpaces(islands: readonly IslandSummary[]): void {
      if (!deps.sessionGroupConversationIds || !deps.refreshSessionSpaces) return;
      const known = new Set(deps.sessionGroupConversationIds());
      const missing = islands.some((island) => island.archived !== true && !known.has(island.conversationId));
      const now = deps.clock.now();
      if (!missing || now - lastSessionRefreshAt < SESSION_SPACES_REFRESH_GAP_MS) return;
      lastSessionRefreshAt = now;
      void deps.refreshSessionSpaces().catch(() => undefined);
    }

    async function run(mode: 'load' | 'refresh' | 'silent'): Promise<boolean> {
      const startGeneration = generation;
      const userNo = deps.context.getUserNo();
      const current = () => generation === startGeneration && deps.context.getUserNo() === userNo;
      if (mode !== 'silent') set({ status: 'loading', error: null });
      try {
        const islands =
          mode === 'load'
            ? await deps.islands.getState().ensureGroups()
            : await deps.islands.getState().refreshGroups();
        if (!current()) return false;
        applyList(islands);
        return true;
      } catch (error) {
        if (!current() || mode === 'silent') return false;
        if (!loaded) {
          set({ status: 'error', error: error instanceof Error ? error.message : String(error) });
        } else {
          set({ status: 'ready' });
        }
        return false;
      }
    }

    const editIslands = (edit: (island: IslandSummary) => IslandSummary) => {
      const apply = (list: IslandSummary[]) => {
        let changed = false;
        const next = list.map((island) => {
          const edited = edit(island);
          if (edited !== island) changed = true;
          return edited;
        });
        return changed ? next : list;
      };
      set({ groups: apply(get().groups), archivedGroups: apply(get().archivedGroups) });
    };

    return {
      ...initial,

      load: () => run('load'),
      refresh: () => run('refresh'),
      syncLatest: () => run('silent'),

      applyNotificationSettings(conversationId, settings) {
        const previous = settingsOf(conversationId);
        const merged = deps.islands.getState().applyNotificationSettings(conversationId, settings);
        editIslands((island) =>
          island.conversationId === conversationId ? { ...island, notificationSettings: merged } : island,
        );
        if (!unmutesOrRaises(previous, merged, deps.clock.now(), deps.parseTime)) return;
        set({
          notificationBaselinePending: { ...get().notificationBaselinePending, [conversationId]: merged.version },
        });
        const startGeneration = generation;
        const userNo = deps.context.getUserNo();
        const inflight = deps.islands.getState().inflight ?? Promise.resolve();
        void inflight
          .catch(() => undefined)
          .then(() => {
            const stillPending = get().notificationBaselinePending[conversationId] === merged.version;
            if (generation === startGeneration && deps.context.getUserNo() === userNo && stillPending) {
              return get().syncLatest();
            }
            return false;
          });
      },

      markConversationRead(conversationId) {
        const island = [...get().groups, ...get().archivedGroups].find(
          (candidate) =>
            candidate.conversationId === conversationId || candidate.directAi?.conversationId === conversationId,
        );
        if (island) {
          const own = island.conversationId === conversationId;
          unreadSnapshots.set(conversationId, {
            count: own ? island.unreadCount : (island.directAi?.unreadCount ?? 0),
            newestSeq: own ? island.lastMessageSeq : (island.directAi?.lastMessageSeq ?? null),
          });
        }
        const groups = withConversationRead(get().groups, conversationId);
        const archivedGroups = withConversationRead(get().archivedGroups, conversationId);
        if (groups || archivedGroups) {
          set({ groups: groups ?? get().groups, archivedGroups: archivedGroups ?? get().archivedGroups });
        }
      },

      bumpLastMessageAt(conversationId) {
        set({ localBumps: { ...get().localBumps, [conversationId]: deps.clock.now() } });
      },

      applyGroupRename(conversationId, name) {
        editIslands((island) => (island.conversationId === conversationId ? { ...island, displayName: name } : island));
      },

      applyCostume(spaceNo, target, avatar) {
        editIslands((island) => {
          if (island.spaceNo !== spaceNo) return island;
          const index = island.members.findIndex((member) =>
            target === 'ai' ? member.participantType === 'AI_AGENT' : member.participantType === 'USER',
          );
          if (index < 0) return island;
          const members = island.members.slice();
          members[index] = { ...members[index]!, avatar };
          return { ...island, members };
        });
      },

      applyAgentRename(spaceNo, name) {
        editIslands((island) =>
          island.spaceNo !== spaceNo
            ? island
            : {
                ...island,
                members: island.members.map((member) =>
                  member.participantType === 'AI_AGENT' ? { ...member, displayName: name } : member,
                ),
              },
        );
      },

      applyAgentReplyMode(spaceNo, mode) {
        editIslands((island) => (island.spaceNo === spaceNo ? { ...island, agentReplyMode: mode } : island));
      },

      applyDmHidden(directAiConversationId) {
        const island = [...get().groups, ...get().archivedGroups].find(
          (candidate) => candidate.directAi?.conversationId === directAiConversationId,
        );
        if (!island) return;
        deps.islands.getState().registerConversation(directAiConversationId, island.spaceNo);
        editIslands((candidate) => (candidate === island ? { ...candidate, directAi: null } : candidate));
      },

      consumeUnreadSnapshot(conversationId) {
        const snapshot = unreadSnapshots.get(conversationId) ?? null;
        unreadSnapshots.delete(conversationId);
        return snapshot;
      },

      reset() {
        generation += 1;
        loaded = false;
        unreadSnapshots.clear();
        lastSessionRefreshAt = Number.NEGATIVE_INFINITY;
        set({ ...initial });
      },
    };
  });
}
