import type { HttpClient } from '../http/http-types.ts';
import { createAgentReplyModeStore } from '../islands/agent-reply-mode.ts';
import { createIslandChecks } from '../islands/island-checks.ts';
import { createIslandErrors } from '../islands/island-errors.ts';
import { createIslandListStore } from '../islands/island-list-store.ts';
import type { RealtimeClock } from '../realtime/clock.ts';
import type { RealtimeManager } from '../realtime/manager.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { createConversationAccessStore } from './cache/conversation-access.ts';
import { createExactRefetch } from './cache/exact-refetch.ts';
import { createIslandMessageChanges } from './cache/island-message-changes.ts';
import { createMessageCacheStore } from './cache/message-cache-store.ts';
import { createParticipantsLoader } from './cache/participants.ts';
import { createPendingMedia } from './cache/pending-media.ts';
import type { ChatDeps } from './chat/chat-deps.ts';
import { createJumpIntentStore } from './chat/jump-intent.ts';
import { createMessageFoldStore } from './chat/message-folding.ts';
import { createChatImageSource } from './cache/chat-image-source.ts';
import { createPendingSendsStore } from './chat/pending-sends-store.ts';
import { createRecalledDraftsStore } from './chat/recalled-drafts.ts';
import type { AgentSendHooks } from './chat/send-context.ts';
import { createSendEngine } from './chat/send-engine.ts';
import { createSendErrorHandler } from './chat/send-errors.ts';
import { createClientMessageId } from './client-ids.ts';
import { createChatDraftStore } from './composer/chat-draft-store.ts';
import { createChatPrefillIntentStore, createChatSendIntentStore } from './composer/chat-intents.ts';
import { createComposerQuoteStore } from './composer/composer-quote-store.ts';
import { createConversationsStore } from './conversations/conversations-store.ts';
import { createUnreadActions } from './conversations/unread-actions.ts';
import { createEndpointRegistry } from './endpoint-registry.ts';
import { createImApi } from './im-api.ts';
import type { PendingFileStore } from './chat/pending-files.ts';
import { createCardSync, type CardSyncPolicy } from '../cards/card-sync.ts';
import { createCardsApi } from '../cards/cards-api.ts';
import { createCardStateLifecycle } from '../cards/card-lifecycle.ts';
import type { CardAction } from '../cards/card-actions.ts';
import { createCardOpIds } from '../cards/card-op-ids.ts';
import { createIslandCardPolicy } from '../cards/card-island-policy.ts';
import { callAdoptReminderRecommendation, createRecommendAdoptions } from '../cards/reminder-recommend.ts';
import { ownershipIn } from '../islands/island-checks.ts';
import { parseServerTimestampMs } from './message-time.ts';
import type { MessagingContext } from './messaging-context.ts';
import { createConversationEventBus } from './realtime/conversation-events.ts';
import { createConversationPrefetch } from './realtime/prefetch.ts';
import { createWarmPull } from './realtime/warm-pull.ts';
import type { OutgoingImage, OutgoingVoice } from './send-bodies.ts';
import { createMessageSendHttpClient } from './send-timeout.ts';

export interface MessagingServicesDeps {
  http: HttpClient;
  context: MessagingContext;
  storage: KeyValueStorage;
  clock: RealtimeClock;
  realtime: RealtimeManager;
  translate(key: string, values?: Record<string, unknown>): string;
  getLaunch(): { settings: Readonly<Record<string, unknown>> | null; fresh: boolean };
  /** The group header value for writes to a conversation. */
  captureGroupContext(conversationId: string): string | null;
  platformVersion: string;
  isOnline?(): boolean;
  uploadImage?(file: Blob, fileName: string, conversationId: string): Promise<OutgoingImage>;
  uploadVoice?(file: Blob, fileName: string, conversationId: string): Promise<Omit<OutgoingVoice, 'durationMs'>>;
  /** Where recordings wait until uploaded, so a failed or pending voice survives a restart. */
  pendingFiles?: PendingFileStore;
  agent?: AgentSendHooks;
  /** The agent's typing state follows new messages and the agent's events of open chats. */
  agentChat?: Pick<ChatDeps, 'onNewMessages' | 'onAgentEvent'>;
  sessionGroupConversationIds?(): readonly string[];
  refreshSessionSpaces?(): Promise<unknown>;
  /** Who may read and act on live cards (cross-region islands narrow it); everything when absent. */
  cardPolicy?: CardSyncPolicy;
}

/**
 * Builds the messaging core once: the island list, the message cache and its helpers, the conversation store,
 * the send engine and what the chats share. Nothing here is a module-level singleton; the composition root
 * owns the result and resets it on every account change.
 */
export function createMessagingServices(deps: MessagingServicesDeps) {
  const { clock, context, storage } = deps;
  const translate = (key: string) => deps.translate(key);
  // Texts for the person (refusals, failed sends): the app shows them as toasts.
  const noticeListeners = new Set<(text: string) => void>();
  const toast = (text: string) => {
    for (const listener of [...noticeListeners]) listener(text);
  };
  const foregroundListeners = new Set<() => void>();
  // Live cards: every read of messages hands their attached cards to the card sync, which keeps them current.
  const cardSync = createCardSync({
    api: createCardsApi(deps.http),
    uuid: () => createClientMessageId(),
    // asked only once cards are read or pressed, after the island list below exists
    policy: deps.cardPolicy ?? createIslandCardPolicy({ checks: () => checks, islandErrors: () => islandErrors }),
  });
  // Held while cards are on screen: a reconnect or a return to the foreground reads them again.
  const subscribeCardStateLifecycle = createCardStateLifecycle(cardSync, {
    subscribeStatus: (listener) => deps.realtime.subscribeStatus(listener),
    subscribeForeground: (listener) => {
      foregroundListeners.add(listener);
      return () => foregroundListeners.delete(listener);
    },
  });
  const cardOpIds = createCardOpIds({
    storage,
    currentUserNo: () => context.getUserNo(),
    uuid: () => createClientMessageId(),
  });
  const imApi = createImApi(
    createMessageSendHttpClient(deps.http, {
      clock,
      subscribeForeground: (listener) => {
        foregroundListeners.add(listener);
        return () => foregroundListeners.delete(listener);
      },
    }),
    { beginMessagesRead: (ids) => cardSync.beginRead(ids) },
  );
  const endpoints = createEndpointRegistry({
    context,
    storage,
    upsertEndpoint: (body) => imApi.upsertEndpoint(body),
    platformVersion: deps.platformVersion,
  });
  const islands = createIslandListStore({
    http: deps.http,
    context,
    storage,
    getLaunchSettings: () => deps.getLaunch().settings,
  });
  const checks = createIslandChecks(islands, { translate, toast });
  const islandErrors = createIslandErrors({
    translate,
    toast,
    refreshIslands: () =>
      void islands
        .getState()
        .refreshGroups()
        .catch(() => undefined),
  });
  const cache = createMessageCacheStore();
  const access = createConversationAccessStore({ cache, islands });
  const pendingMedia = createPendingMedia({
    fetchMessageMedia: (id, ids) => imApi.fetchMessageMedia(id, ids),
    cache,
    access,
    clock,
  });
  const exactRefetch = createExactRefetch({
    fetchMessagesAround: (id, seq, limit) => imApi.fetchMessagesAround(id, seq, limit),
    cache,
    access,
  });
  const participants = createParticipantsLoader({
    listParticipants: (id) => imApi.listParticipants(id),
    cache,
    access,
    islands,
    clock,
  });
  const islandMessageChanges = createIslandMessageChanges({ cache, islands });
  const conversations = createConversationsStore({
    islands,
    context,
    clock,
    parseTime: parseServerTimestampMs,
    ...(deps.sessionGroupConversationIds ? { sessionGroupConversationIds: deps.sessionGroupConversationIds } : {}),
    ...(deps.refreshSessionSpaces ? { refreshSessionSpaces: deps.refreshSessionSpaces } : {}),
  });
  const agentReplyMode = createAgentReplyModeStore({
    http: deps.http,
    checks,
    islandErrors,
    conversations,
    translate: deps.translate,
    toast,
    newIdempotencyKey: () => createClientMessageId(),
  });
  const unread = createUnreadActions({
    islands,
    conversations,
    listParticipants: (id) => imApi.listParticipants(id),
    markRead: (id, body) => imApi.markRead(id, body),
  });
  const pending = createPendingSendsStore(storage, deps.pendingFiles);
  const onSendError = createSendErrorHandler({ islandErrors, translate, toast });
  const myParticipantId = async (id: string) =>
    cache.getState().participantsByConversation[id]?.myParticipantId ??
    (await participants.fetchConversationParticipants(id)).myParticipantId;
  const send = createSendEngine({
    api: imApi,
    endpoints,
    cache,
    myParticipantId,
    checks,
    pending,
    captureGroupContext: deps.captureGroupContext,
    bumpLastMessageAt: (id) => conversations.getState().bumpLastMessageAt(id),
    notifySendSucceeded: () => deps.realtime.notifySendSucceeded(),
    onSendError,
    translate,
    toast,
    clock,
    newClientMessageId: () => createClientMessageId(),
    ...(deps.uploadImage ? { uploadImage: deps.uploadImage } : {}),
    ...(deps.uploadVoice ? { uploadVoice: deps.uploadVoice } : {}),
    ...(deps.agent ? { agent: deps.agent } : {}),
  });
  const recalledDrafts = createRecalledDraftsStore(storage, clock);
  const recommendAdoptions = createRecommendAdoptions({
    storage,
    userNo: () => context.getUserNo(),
    adopt: (id, itemId) => callAdoptReminderRecommendation(deps.http, id, itemId),
    requireAllowed: (id) =>
      checks.isCrossRegionGroup(id)
        ? (toast(translate('island.unsupported')), false)
        : checks.requireIslandCapability(id, 'reminder') && checks.requireIslandCapability(id, 'text'),
    onError: (error) => toast(islandErrors.handleIslandError(error, 'message') ?? translate('chat.cardActionFailed')),
    send: (id, text, ext) => {
      const group = conversations.getState().groups.some((island) => island.conversationId === id);
      send.send(id, text, undefined, { source: 'user', ext, looking: !group });
    },
  });
  const jumpIntent = createJumpIntentStore();
  const folds = createMessageFoldStore();
  const drafts = createChatDraftStore();
  const composerQuotes = createComposerQuoteStore();
  const prefillIntent = createChatPrefillIntentStore();
  const sendIntent = createChatSendIntentStore();
  const events = createConversationEventBus();
  const prefetch = createConversationPrefetch({
    api: imApi,
    cache,
    getUserNo: () => context.getUserNo(),
    getLaunch: deps.getLaunch,
    parseTime: parseServerTimestampMs,
  });
  const receive = (id: string, items: readonly import('@lurq/schemas').ImMessage[]) => {
    if (!items.length) return;
    deps.agentChat?.onNewMessages?.(id, items);
    cache.getState().mergeDelta(id, items);
  };
  const warmPull = createWarmPull({
    api: imApi,
    cache,
    batchMode: () => prefetch.getActiveImPrefetchConfig() !== null,
    receive,
  });

  const chatDeps: ChatDeps = {
    api: imApi,
    cache,
    access,
    pendingMedia,
    exactRefetch,
    participants,
    endpoints,
    islandMessageChanges,
    realtime: deps.realtime,
    events,
    checks,
    islandErrors,
    recalledDrafts,
    translate,
    toast,
    clock,
    ...(deps.isOnline ? { isOnline: deps.isOnline } : {}),
    clearConversationNotifications: (id, type) => unread.clearConversationNotifications(id, type),
    prefetchTopUpBelow: () => prefetch.getActiveImPrefetchConfig()?.topUpBelow ?? null,
    getUserNo: () => context.getUserNo(),
    ...(deps.agentChat?.onNewMessages ? { onNewMessages: deps.agentChat.onNewMessages } : {}),
    ...(deps.agentChat?.onAgentEvent ? { onAgentEvent: deps.agentChat.onAgentEvent } : {}),
  };

  return {
    imApi,
    cardSync,
    subscribeCardStateLifecycle,
    /**
     * Acts on a card. On a cross-region island a write that got no clear answer is retried under the id of its
     * first attempt (kept across restarts), so the other region recognises it; elsewhere every attempt is new.
     */
    async actOnCard(conversationId: string, messageId: string, action: CardAction, headline?: string) {
      const crossRegion = ownershipIn(islands.getState(), conversationId).kind === 'listed';
      const scope = `${context.getApiBaseUrl()}|${context.getUserNo() ?? ''}`;
      const request = { crossRegion, scope, conversationId, messageId, action };
      const opId = await cardOpIds.take(request);
      const outcome = await cardSync.act(conversationId, messageId, action, {
        opId,
        ...(headline !== undefined ? { headline } : {}),
      });
      await cardOpIds.settle(request, outcome);
      return outcome;
    },
    /** Suggestions of reminder recommendation cards that were taken up (once per card). */
    recommendAdoptions,
    endpoints,
    islands,
    checks,
    islandErrors,
    cache,
    access,
    pendingMedia,
    exactRefetch,
    participants,
    islandMessageChanges,
    conversations,
    /** The group agent's reply-mode switch (the chat's quick bar and header read and press it). */
    agentReplyMode,
    unread,
    pending,
    send,
    recalledDrafts,
    jumpIntent,
    folds,
    /** `useChatDraftStore`: the composers' texts, in memory only. */
    drafts,
    /** The quote each composer answers with (set by the message menu). */
    composerQuotes,
    /** `useChatPrefillIntentStore`: a text another page puts into a chat's composer. */
    prefillIntent,
    /** `useChatSendIntentStore`: a text another page asks a chat to send. */
    sendIntent,
    chatImageSource: createChatImageSource({ cache, pendingMedia }),
    events,
    prefetch,
    warmPull,
    chatDeps,
    receive,
    /** Texts to show the person (as toasts); returns the unsubscribe. */
    subscribeNotices(listener: (text: string) => void): () => void {
      noticeListeners.add(listener);
      return () => noticeListeners.delete(listener);
    },
    /** The application came back to the foreground (sends past their deadline fail at once). */
    notifyForeground(): void {
      for (const listener of [...foregroundListeners]) listener();
    },
    /**
     * Account change: memory only; kept pending sends stay under their account key. The island list and the
     * conversation store have resets of their own (registered beside this one); after them the sign-in seeds the
     * next account's capabilities.
     */
    reset() {
      send.reset();
      cardSync.reset();
      recommendAdoptions.reset();
      cache.getState().reset();
      access.getState().reset();
      pendingMedia.reset();
      exactRefetch.reset();
      participants.reset();
      recalledDrafts.getState().reset();
      jumpIntent.getState().reset();
      folds.getState().reset();
      drafts.getState().reset();
      composerQuotes.getState().reset();
      prefillIntent.getState().reset();
      sendIntent.getState().reset();
      agentReplyMode.getState().reset();
      prefetch.reset();
    },
  };
}

export type MessagingServices = ReturnType<typeof createMessagingServices>;
