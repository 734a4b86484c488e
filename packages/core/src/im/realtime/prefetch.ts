import type { IslandSummary } from '../../islands/island-summary.ts';
import type { MessageCacheStore } from '../cache/message-cache-store.ts';
import type { ImApi } from '../im-api.ts';
import { BATCH_PULL_MAX_ITEMS } from './warm-pull.ts';

export interface ImPrefetchConfig {
  enabled: boolean;
  maxConversations: number;
  pageSize: number;
  topUpBelow: number;
}

export const IM_PREFETCH_DEFAULTS: ImPrefetchConfig = {
  enabled: false,
  maxConversations: 50,
  pageSize: 15,
  topUpBelow: 30,
};

function count(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 1 ? Math.floor(value) : fallback;
}

export function readImPrefetchConfig(settings: Readonly<Record<string, unknown>> | null | undefined): ImPrefetchConfig {
  const raw = settings?.imPrefetchConfig;
  const entry = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  return {
    enabled: typeof entry.enabledV2 === 'boolean' ? entry.enabledV2 : false,
    maxConversations: count(entry.maxConversations, IM_PREFETCH_DEFAULTS.maxConversations),
    pageSize: count(entry.pageSize, IM_PREFETCH_DEFAULTS.pageSize),
    topUpBelow: count(entry.topUpBelow, IM_PREFETCH_DEFAULTS.topUpBelow),
  };
}

/** The prefetch configuration is decided once per signed-in user, only from settings that can be trusted. */
export function freezeImPrefetchConfig(
  settings: Readonly<Record<string, unknown>> | null | undefined,
  fresh: boolean,
): ImPrefetchConfig | null {
  if (!settings) return null;
  const raw = settings.imPrefetchConfig;
  const carriesSwitch =
    typeof raw === 'object' && raw !== null && typeof (raw as Record<string, unknown>).enabledV2 === 'boolean';
  return fresh || carriesSwitch ? readImPrefetchConfig(settings) : null;
}

const timeOf = (text: string | null | undefined, parse: (text: string | null | undefined) => number) => {
  const value = parse(text);
  return Number.isFinite(value) ? value : 0;
};

/** Group conversations and private AI chats, newest first (ties keep list order), without duplicates. */
export function pickPrefetchTargets(
  islands: readonly IslandSummary[],
  max: number,
  parse: (text: string | null | undefined) => number,
): string[] {
  const entries: { id: string; at: number; index: number }[] = [];
  for (const island of islands) {
    entries.push({ id: island.conversationId, at: timeOf(island.lastMessageAt, parse), index: entries.length });
    if (island.directAi) {
      entries.push({
        id: island.directAi.conversationId,
        at: timeOf(island.directAi.lastMessageAt, parse),
        index: entries.length,
      });
    }
  }
  entries.sort((a, b) => b.at - a.at || a.index - b.index);
  return [...new Set(entries.map((entry) => entry.id))].slice(0, max);
}

export interface PrefetchDeps {
  api: Pick<ImApi, 'batchPullMessages'>;
  cache: MessageCacheStore;
  getUserNo(): string | null;
  getLaunch(): { settings: Readonly<Record<string, unknown>> | null; fresh: boolean };
  parseTime(text: string | null | undefined): number;
}

/**
 * Fills the cache with the newest messages of the most recent conversations, once per signed-in user, when the
 * launch settings switch it on.
 */
export function createConversationPrefetch(deps: PrefetchDeps) {
  let frozen: { userNo: string; config: ImPrefetchConfig } | null = null;
  const ran = new Set<string>();

  function freeze(): ImPrefetchConfig | null {
    const userNo = deps.getUserNo();
    if (!userNo) return null;
    if (frozen?.userNo === userNo) return frozen.config;
    const launch = deps.getLaunch();
    const config = freezeImPrefetchConfig(launch.settings, launch.fresh);
    if (config) frozen = { userNo, config };
    return config;
  }

  async function prefetchConversations(islands: readonly IslandSummary[], config: ImPrefetchConfig): Promise<void> {
    const userNo = deps.getUserNo();
    const targets = pickPrefetchTargets(islands, config.maxConversations, deps.parseTime).filter(
      (id) => !deps.cache.getState().byConversation[id] && !deps.cache.isConversationOpen(id),
    );
    for (let i = 0; i < targets.length; i += BATCH_PULL_MAX_ITEMS) {
      const chunk = targets.slice(i, i + BATCH_PULL_MAX_ITEMS);
      const generations = new Map(chunk.map((id) => [id, deps.cache.getState().getGeneration(id)]));
      let answer;
      try {
        answer = await deps.api.batchPullMessages({
          items: chunk.map((conversationId) => ({ conversationId })),
          limit: config.pageSize,
          includeParticipants: true,
        });
      } catch {
        // silent: not retried in this run
        return;
      }
      if (deps.getUserNo() !== userNo) return;
      for (const result of answer.results) {
        if (result.status !== 'OK' || !('items' in result)) continue;
        const id = result.conversationId;
        if (deps.cache.getState().getGeneration(id) !== generations.get(id)) continue;
        if (!deps.cache.getState().byConversation[id] && !deps.cache.isConversationOpen(id)) {
          deps.cache.getState().seed(id, result.items, result.hasMore);
        }
        if (!deps.cache.getState().participantsByConversation[id] && result.myParticipantId && result.participants) {
          deps.cache.getState().seedParticipants(id, result.participants, result.myParticipantId);
        }
      }
    }
  }

  return {
    /** Called on every ready update of the conversation store and on launch-settings updates. */
    maybeRun(islands: readonly IslandSummary[]): void {
      const userNo = deps.getUserNo();
      if (!userNo || ran.has(userNo)) return;
      const config = freeze();
      if (!config) return;
      ran.add(userNo);
      if (config.enabled) void prefetchConversations(islands, config);
    },
    /** The configuration when frozen for the current user and enabled; null otherwise. */
    getActiveImPrefetchConfig(): ImPrefetchConfig | null {
      const userNo = deps.getUserNo();
      return frozen && frozen.userNo === userNo && frozen.config.enabled ? frozen.config : null;
    },
    prefetchConversations,
    reset() {
      frozen = null;
    },
  };
}

export type ConversationPrefetch = ReturnType<typeof createConversationPrefetch>;
