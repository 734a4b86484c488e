import { createStore, type StoreApi } from 'zustand/vanilla';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';
import type { IslandChecks } from './island-checks.ts';
import type { IslandErrors } from './island-errors.ts';
import type { IslandSummary } from './island-summary.ts';

/** The group agent answers every message ("FREE") or only when named ("MENTION_ONLY"). */
export type AgentReplyMode = 'FREE' | 'MENTION_ONLY';

/** PUT the island agent's reply mode; a cross-region island's write carries an idempotency key. */
export async function callLurqUpdateAgentReplyMode(
  http: HttpClient,
  spaceNo: string,
  replyMode: AgentReplyMode,
  options: RequestOptions = {},
): Promise<void> {
  await http.put(`/api/spaces/${encodeURIComponent(spaceNo)}/agent/reply-mode`, { ...options, body: { replyMode } });
}

/** What pressing the switch makes of the island's current mode (anything but "MENTION_ONLY" reads as free). */
export const nextAgentReplyMode = (current: string | null | undefined): AgentReplyMode =>
  current === 'MENTION_ONLY' ? 'FREE' : 'MENTION_ONLY';

/**
 * A text sent on the person's behalf in a group whose agent waits to be named: "@" + the agent's name goes in
 * front, so the agent still answers. Empty texts and texts that already name it stay as they are.
 */
export function withQuietAgentMention(text: string, mode: string | null | undefined, agentName: string): string {
  if (mode !== 'MENTION_ONLY' || !text || !agentName) return text;
  const mention = `@${agentName} `;
  return text.startsWith(mention) ? text : mention + text;
}

export interface AgentReplyModeDeps {
  http: HttpClient;
  checks: Pick<IslandChecks, 'canUseIslandCapability' | 'isCrossRegionGroup'>;
  islandErrors: Pick<IslandErrors, 'handleIslandError'>;
  conversations: StoreApi<{
    groups: IslandSummary[];
    applyAgentReplyMode(spaceNo: string, mode: string | null): void;
    refresh(): Promise<boolean>;
  }>;
  translate(key: string, values?: Record<string, unknown>): string;
  toast(text: string): void;
  newIdempotencyKey(): string;
}

export interface AgentReplyModeState {
  /** Space numbers whose switch is being written (the switch is disabled meanwhile). */
  busy: Readonly<Record<string, true>>;
  /** Whether the group chat offers the switch: its island allows reading and writing the mode. */
  available(conversationId: string): boolean;
  /** Flips the mode of the group chat's island; the new mode, or null when nothing changed. */
  toggle(conversationId: string, agentName: string): Promise<AgentReplyMode | null>;
  reset(): void;
}

export type AgentReplyModeStore = StoreApi<AgentReplyModeState>;

const islandOf = (groups: readonly IslandSummary[], conversationId: string) =>
  groups.find((island) => island.conversationId === conversationId);

/**
 * The group agent's reply-mode switch, one per account, shared by every place that shows it. Ordinary islands
 * change at once and go back on failure; cross-region islands wait for the server and send an idempotency
 * key instead, as their writes may be applied late by the other region.
 */
export function createAgentReplyModeStore(deps: AgentReplyModeDeps): AgentReplyModeStore {
  const can = (id: string) =>
    deps.checks.canUseIslandCapability(id, 'agent_reply_mode') &&
    deps.checks.canUseIslandCapability(id, 'agent_reply_mode.write');

  // an account change ends what the previous account started: its answer touches nothing afterwards
  let generation = 0;
  return createStore<AgentReplyModeState>()((set, get) => ({
    busy: {},
    available: can,
    async toggle(conversationId, agentName) {
      const island = islandOf(deps.conversations.getState().groups, conversationId);
      if (!island?.spaceNo || !can(conversationId) || get().busy[island.spaceNo]) return null;
      const { spaceNo } = island;
      const before = island.agentReplyMode;
      const next = nextAgentReplyMode(before);
      const crossRegion = deps.checks.isCrossRegionGroup(conversationId);
      const mine = generation;
      set((state) => ({ busy: { ...state.busy, [spaceNo]: true } }));
      if (!crossRegion) deps.conversations.getState().applyAgentReplyMode(spaceNo, next);
      try {
        await callLurqUpdateAgentReplyMode(
          deps.http,
          spaceNo,
          next,
          crossRegion ? { headers: { 'Idempotency-Key': deps.newIdempotencyKey() } } : {},
        );
      } catch (error) {
        if (mine !== generation) return null;
        if (!crossRegion) deps.conversations.getState().applyAgentReplyMode(spaceNo, before);
        deps.toast(deps.islandErrors.handleIslandError(error, 'profile') ?? deps.translate('chat.agentModeFailed'));
        return null;
      } finally {
        if (mine === generation)
          set((state) => {
            const busy = { ...state.busy };
            delete busy[spaceNo];
            return { busy };
          });
      }
      if (mine !== generation) return null;
      if (crossRegion) deps.conversations.getState().applyAgentReplyMode(spaceNo, next);
      deps.toast(
        deps.translate(next === 'MENTION_ONLY' ? 'chat.agentModePassiveToast' : 'chat.agentModeFreeToast', {
          name: agentName,
        }),
      );
      void deps.conversations
        .getState()
        .refresh()
        .catch(() => undefined);
      return next;
    },
    reset() {
      generation += 1;
      set({ busy: {} });
    },
  }));
}
