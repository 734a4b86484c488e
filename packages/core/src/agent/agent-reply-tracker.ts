import type { ImMessage } from '@lurq/schemas';
import { displayMessages, highestCachedSeq } from '../im/cache/display-messages.ts';
import type { MessageCacheState } from '../im/cache/message-cache-store.ts';
import type { ConversationEvent } from '../im/chat/chat-deps.ts';
import type { AgentTypingStore } from './agent-typing-store.ts';
import type { InterpretPendingStore } from './interpret-pending-store.ts';

export interface AgentReplyTrackerDeps {
  typing: AgentTypingStore;
  interpret?: InterpretPendingStore;
  cache(): MessageCacheState;
  /** False while the conversation's collaboration group has an AI that is not ready to answer. */
  agentReady(conversationId: string): boolean;
  /** True while a live activity run has switched the plain typing events off for the conversation. */
  typingEventsSuppressed?(conversationId: string): boolean;
  /** A new send lets the plain typing events through again. */
  onSend?(conversationId: string): void;
}

/**
 * Turns sends, new messages and the agent's realtime events into the typing store's phases: the glue between
 * the messaging core and `useAgentTypingStore`.
 */
export function createAgentReplyTracker(deps: AgentReplyTrackerDeps) {
  // The sends each "reading" hint was started for, so a failed send takes only its own hint away.
  const lookingFor = new Map<string, Set<string>>();
  const store = () => deps.typing.getState();

  function agentIds(id: string): Set<string> {
    const participants = deps.cache().participantsByConversation[id]?.participants ?? [];
    return new Set(participants.filter((p) => p.participantType === 'AI_AGENT').map((p) => p.participantId));
  }
  const messagesOf = (id: string) => displayMessages(deps.cache().byConversation[id]);
  const isAgentMessage = (agents: Set<string>, message: ImMessage) =>
    !!message.senderParticipantId && agents.has(message.senderParticipantId);

  /** `settleAgentReply`: an agent message above the waiting entry ends the wait. */
  function settleAgentReply(id: string, items: readonly ImMessage[]): void {
    const agents = agentIds(id);
    deps.interpret?.getState().settle(id, items, (m) => isAgentMessage(agents, m));
    const entry = store().typing[id];
    if (!entry) return;
    const newest = items
      .filter((m) => isAgentMessage(agents, m) && m.conversationSeq > entry.sinceSeq)
      .reduce((max, m) => Math.max(max, m.conversationSeq), 0);
    if (newest > 0) {
      lookingFor.delete(id);
      store().clearTyping(id, newest);
    }
  }

  function querySeq(id: string, queryId: unknown): number | null {
    if (typeof queryId !== 'string' || !queryId) return null;
    return messagesOf(id).find((m) => m.messageId === queryId)?.conversationSeq ?? null;
  }

  function onReplyStarted(id: string, queryId: unknown): void {
    if (deps.typingEventsSuppressed?.(id)) return;
    const seq = querySeq(id, queryId);
    if (seq === null) return;
    const agents = agentIds(id);
    const answered = messagesOf(id).find((m) => isAgentMessage(agents, m) && m.conversationSeq > seq);
    if (answered) store().clearTyping(id, answered.conversationSeq);
    else store().markTyping(id, seq);
  }

  function onReplySkipped(id: string, queryId: unknown): void {
    const entry = store().typing[id];
    const seq = querySeq(id, queryId);
    const query = messagesOf(id).find((m) => m.messageId === queryId);
    if (query?.messageType === 'CARD') deps.interpret?.getState().fail(id);
    if (entry && entry.phase !== 'typing' && seq !== null && entry.sinceSeq > seq) return;
    lookingFor.delete(id);
    store().clearTyping(id, seq ?? highestCachedSeq(deps.cache().byConversation[id]));
  }

  return {
    startLooking(id: string, clientMessageIds: readonly string[]): void {
      deps.onSend?.(id);
      if (!deps.agentReady(id)) return;
      const ids = lookingFor.get(id) ?? new Set<string>();
      for (const cmid of clientMessageIds) ids.add(cmid);
      lookingFor.set(id, ids);
      const since = highestCachedSeq(deps.cache().byConversation[id]);
      store().setLooking(id, Math.max(since, store().settledSeq[id] ?? 0));
    },
    stopLooking(id: string, clientMessageIds: readonly string[]): void {
      const ids = lookingFor.get(id);
      if (!ids) return;
      for (const cmid of clientMessageIds) ids.delete(cmid);
      if (ids.size > 0) return;
      lookingFor.delete(id);
      if (store().typing[id]?.phase !== 'typing') store().clearTyping(id);
    },
    settle: settleAgentReply,
    settleAgentReply,
    onAgentEvent(id: string, event: ConversationEvent): void {
      if (event.eventType === 'AGENT_REPLY_STARTED') onReplyStarted(id, event.payload.queryImMessageId);
      else if (event.eventType === 'ASSISTANT_REPLY_SKIPPED') onReplySkipped(id, event.payload.queryImMessageId);
    },
    reset(): void {
      lookingFor.clear();
    },
  };
}

export type AgentReplyTracker = ReturnType<typeof createAgentReplyTracker>;
