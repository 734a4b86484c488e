import {
  capabilityPredicate,
  createChatSession,
  displayMessages,
  isCrossRegionGroupIn,
  islandCapabilityBits,
  type ChatSession,
  type ComposedMedia,
  type MessagingServices,
  type PendingSend,
  type QuoteRef,
  type RealtimeStatus,
  type SendOptions,
  type StickerChoice,
  type VoiceRecording,
} from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { useStore } from 'zustand';
import { useCore } from './app-services';

const NO_PENDING: readonly PendingSend[] = [];

/** The messaging core (see packages/core/src/im/README.md). */
export const useMessaging = (): MessagingServices => useCore().messaging;

export interface UseChatOptions {
  /** False while the chat is not visible: no read receipts until it is again. */
  readEnabled?: boolean;
  /** Whether the agent's "looking" indicator may start for this text. */
  shouldShowLooking?: (text: string) => boolean;
  /** The sequence the person is reading, kept across a cold pull. */
  getReadingAnchor?: () => number | null;
  onReadingAnchorRestored?: (seq: number) => void;
}

/**
 * The engine behind a chat screen: the conversation's messages from the cache, its pending sends, and every
 * action. The session opens on mount and closes (flushing waiting texts) on unmount or a change of conversation.
 */
export function useChat(conversationId: string, options: UseChatOptions = {}) {
  const core = useCore();
  const messaging = core.messaging;
  const latest = useRef(options);
  useEffect(() => {
    latest.current = options;
  });

  // one session per conversation; the screen's callbacks reach it through `setOptions`
  const session: ChatSession = useMemo(
    () => createChatSession(conversationId, messaging.chatDeps, { readEnabled: false }),
    [messaging, conversationId],
  );
  useEffect(() => {
    session.setOptions({
      getReadingAnchor: () => latest.current.getReadingAnchor?.() ?? null,
      onReadingAnchorRestored: (seq) => latest.current.onReadingAnchorRestored?.(seq),
    });
    session.open();
    return () => {
      void messaging.send.flushConversation(conversationId);
      session.close();
    };
  }, [messaging, session, conversationId]);
  const readEnabled = options.readEnabled ?? true;
  useEffect(() => session.setReadEnabled(readEnabled), [session, readEnabled]);

  const state = useStore(session.state);
  const cache = useStore(messaging.cache, (s) => s.byConversation[conversationId]);
  const participants = useStore(messaging.cache, (s) => s.participantsByConversation[conversationId]);
  const pending = useStore(messaging.pending, (s) => s.byConversation[conversationId] ?? NO_PENDING);
  const localMedia = useStore(messaging.send.localMedia, (s) => s.byMessageId);
  const wsStatus = useSyncExternalStore<RealtimeStatus>(
    (listener) => core.realtime.subscribeStatus(() => listener()),
    () => core.realtime.getStatus(),
  );
  const messages: ImMessage[] = useMemo(() => displayMessages(cache), [cache]);
  const looking = (text: string) => latest.current.shouldShowLooking?.(text) !== false;

  const send = useCallback(
    (text: string, quote?: QuoteRef, sendOptions: SendOptions = {}) =>
      messaging.send.send(conversationId, text, quote, { looking: looking(text), ...sendOptions }),
    [messaging, conversationId],
  );

  return {
    ...state,
    messages,
    pending,
    participants: participants?.participants ?? [],
    myParticipantId: participants?.myParticipantId ?? null,
    wsStatus,
    hasMoreOlder: cache?.detached ? cache.detached.hasMoreBefore : (cache?.hasMoreOlder ?? false),
    jumpState: cache?.detached
      ? { anchorSeq: cache.detached.anchorSeq, hasMoreAfter: cache.detached.hasMoreAfter }
      : null,
    localMedia,
    loadOlder: session.loadOlder,
    loadNewer: session.loadNewer,
    jumpToSeq: session.jumpToSeq,
    returnToLatest: session.returnToLatest,
    reload: session.reload,
    forceColdPull: session.forceColdPull,
    recall: session.recall,
    deleteForMe: session.deleteForMe,
    consumePlayOnce: session.consumePlayOnce,
    send,
    sendComposed: (text: string, media: readonly ComposedMedia[], quote?: QuoteRef) =>
      messaging.send.sendComposed(conversationId, text, media, quote),
    sendVoice: (recording: VoiceRecording, quote?: QuoteRef) =>
      messaging.send.sendVoice(conversationId, recording, quote),
    sendSticker: (sticker: StickerChoice, quote?: QuoteRef) =>
      messaging.send.sendSticker(conversationId, sticker, quote),
    sendRandomSticker: (kind: 'rps' | 'dice' | 'food', quote?: QuoteRef) =>
      messaging.send.sendRandomSticker(conversationId, kind, quote),
    retry: (clientMessageId: string) => messaging.send.retry(conversationId, clientMessageId),
    notifyTyping: () => messaging.send.notifyTyping(conversationId),
  };
}

/** The island's capabilities for a conversation; re-renders only when one of them changes. */
export function useIslandCapabilities(id: string): (name: string) => boolean {
  const bits = useStore(useMessaging().islands, (s) => islandCapabilityBits(s, id));
  return useMemo(() => capabilityPredicate(bits), [bits]);
}

/** Listed, not a private chat, not a collaboration group. */
export function useCrossRegionGroup(id: string): boolean {
  return useStore(useMessaging().islands, (s) => isCrossRegionGroupIn(s, id));
}

export interface AgentReplyModeSwitch {
  /** The island lets this person read and change its octopus's reply mode. */
  available: boolean;
  /** The octopus answers only messages that name it. */
  quiet: boolean;
  /** A change is on its way to the server. */
  busy: boolean;
  toggle(agentName: string): void;
}

/** The group chat's octopus reply mode, as the chat and the island's settings show and change it. */
export function useAgentReplyModeSwitch(conversationId: string): AgentReplyModeSwitch {
  const messaging = useMessaging();
  const can = useIslandCapabilities(conversationId);
  const island = useStore(messaging.conversations, (s) =>
    s.groups.find((group) => group.conversationId === conversationId),
  );
  const spaceNo = island?.spaceNo ?? null;
  const busy = useStore(messaging.agentReplyMode, (s) => (spaceNo ? s.busy[spaceNo] === true : false));
  return {
    available: Boolean(spaceNo) && can('agent_reply_mode') && can('agent_reply_mode.write'),
    quiet: island?.agentReplyMode === 'MENTION_ONLY',
    busy,
    toggle: (agentName) => void messaging.agentReplyMode.getState().toggle(conversationId, agentName),
  };
}

/** Loads the conversation store once while signed in and idle. */
export function useEnsureConversationsLoaded(): void {
  const core = useCore();
  const signedIn = useStore(core.auth.store, (s) => s.status === 'authed');
  const idle = useStore(core.messaging.conversations, (s) => s.status === 'idle');
  useEffect(() => {
    if (signedIn && idle) void core.messaging.conversations.getState().load();
  }, [core, signedIn, idle]);
}
