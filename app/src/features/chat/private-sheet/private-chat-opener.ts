import { callLurqCreateDirectAi, GROUP_ACCOUNT_CHANGED, type GroupSession, type IslandSummary } from '@lurq/core';

export interface PrivateChatOpenerDeps {
  island(groupConversationId: string): IslandSummary | undefined;
  /** The "direct_ai" check; a refusal shows its own toast. */
  allowed(groupConversationId: string): boolean;
  crossRegion(groupConversationId: string): boolean;
  groupSession(): GroupSession;
  registerConversation(conversationId: string, spaceNo: string): void;
  onBusy(busy: boolean): void;
  fail(error: unknown): void;
}

export interface PrivateChatOpener {
  /** Finds the island's private chat and hands its id to `show`, unless a newer request came meanwhile. */
  open(groupConversationId: string, show: (conversationId: string) => void): Promise<void>;
  /** Drops the request running now: its answer opens nothing and its failure says nothing. */
  cancel(): void;
}

const accountChanged = (error: unknown) => error instanceof Error && error.message === GROUP_ACCOUNT_CHANGED;

/**
 * The private chat of a group's island. A cross-region island's private chat is always asked for (the call makes
 * it when it does not exist, and the id known here may belong to the other region); otherwise the known id serves.
 */
export function createPrivateChatOpener(deps: PrivateChatOpenerDeps): PrivateChatOpener {
  let request = 0;
  const settle = (mine: number) => {
    if (mine === request) deps.onBusy(false);
  };
  return {
    async open(groupConversationId, show) {
      const mine = ++request;
      const island = deps.island(groupConversationId);
      if (!island?.spaceNo || !deps.allowed(groupConversationId)) return settle(mine);
      const known = deps.crossRegion(groupConversationId) ? null : (island.directAi?.conversationId ?? null);
      deps.onBusy(true);
      try {
        const conversationId = known ?? (await callLurqCreateDirectAi(deps.groupSession().http, island.spaceNo));
        if (mine !== request) return;
        deps.registerConversation(conversationId, island.spaceNo);
        show(conversationId);
      } catch (error) {
        // an answer for another account, or for a request someone pressed again since, is nobody's to hear
        if (mine === request && !accountChanged(error)) deps.fail(error);
      } finally {
        settle(mine);
      }
    },
    cancel() {
      request += 1;
      deps.onBusy(false);
    },
  };
}
