import {
  imDeleteNoticeSchema,
  imEditNoticeSchema,
  imMessageSchema,
  imNotificationSettingsNoticeSchema,
  imRecallNoticeSchema,
  IM_EVENT_TYPES as T,
  type ImConversationNotificationSettings,
  type ImMessage,
} from '@lurq/schemas';
import type { ImOutboxEvent } from '../../realtime/frame.ts';
import type { ExactRefetch } from '../cache/exact-refetch.ts';
import type { MessageCacheStore } from '../cache/message-cache-store.ts';
import type { PendingMedia } from '../cache/pending-media.ts';
import type { ConversationEvent } from '../chat/chat-deps.ts';

/** Events after which the island list (unread counts, previews) is reloaded and closed chats pulled forward. */
const LIST_EVENTS = new Set<string>([
  T.messageAccepted,
  T.messageEdited,
  T.messageRecalled,
  T.messageDeleted,
  T.conversationCreated,
  T.participantAdded,
  T.participantLeft,
]);

export interface OutboxRoutingDeps {
  cache: MessageCacheStore;
  pendingMedia: PendingMedia;
  exactRefetch: ExactRefetch;
  isSignedIn(): boolean;
  applyNotificationSettings(conversationId: string, settings: ImConversationNotificationSettings): void;
  /** Debounced list sync (800 ms after the last event). */
  scheduleListSync(): void;
  /** A closed conversation to pull forward ("ws"), or null for a full warm resync. */
  warm(conversationId: string | null): void;
  emit(conversationId: string, event: ConversationEvent): void;
  clearTyping?(conversationId: string): void;
  receive(conversationId: string, items: readonly ImMessage[]): void;
}

const isObj = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null;

/** Routes one "im.outbox" event into the cache, the conversation list and the open chat. */
export function routeOutboxEvent(event: ImOutboxEvent, deps: OutboxRoutingDeps): void {
  const payload = event.payload ?? {};
  const type = event.eventType;
  const conversationId =
    event.conversationId ?? (typeof payload.conversationId === 'string' ? payload.conversationId : null);

  if (type === T.notificationSettingsUpdated) {
    const notice = imNotificationSettingsNoticeSchema.safeParse(payload);
    if (!deps.isSignedIn() || !notice.success) return;
    if (event.conversationId && event.conversationId !== notice.data.conversationId) return;
    deps.applyNotificationSettings(notice.data.conversationId, notice.data.notificationSettings);
    deps.scheduleListSync();
    return;
  }

  if (type === T.assistantReplySkipped && conversationId && !deps.cache.isConversationOpen(conversationId)) {
    deps.clearTyping?.(conversationId);
  }

  if (type === T.messageDeleted) {
    const notice = imDeleteNoticeSchema.safeParse(payload);
    const target = notice.success ? (notice.data.conversationId ?? conversationId) : null;
    if (notice.success && target) {
      if (notice.data.kind === 'DELETE_FOR_ME') deps.cache.getState().removeMessages(target, notice.data.messageIds);
      else deps.cache.getState().clearConversation(target);
    }
  }

  const carried = isObj(payload.message) ? imMessageSchema.safeParse(payload.message) : null;
  const message = carried?.success ? carried.data : null;

  if (type === T.messageRecalled && !payload.message) {
    const notice = imRecallNoticeSchema.safeParse(payload);
    const target = notice.success ? (conversationId ?? notice.data.conversationId ?? null) : null;
    if (notice.success && target) {
      const version = notice.data.currentVersion;
      deps.cache.getState().mergeMessage(target, {
        conversationId: target,
        messageId: notice.data.messageId,
        conversationSeq: notice.data.conversationSeq,
        messageType: 'TEXT',
        ...(typeof version === 'number' ? { currentVersion: version } : {}),
        displayStatus: 'RECALLED',
        displayPayload: null,
        displayTextPreview: null,
      });
    }
  }

  let mediaOnly = false;
  if (type === T.messageEdited && !payload.message) {
    const notice = imEditNoticeSchema.safeParse(payload);
    if (notice.success && conversationId) {
      const { messageId, conversationSeq, mediaChanged } = notice.data;
      if (mediaChanged && messageId) {
        mediaOnly = true;
        deps.pendingMedia.scheduleMessageMediaRefetch(conversationId, { messageId, mediaChanged });
      } else if (messageId && typeof conversationSeq === 'number') {
        void deps.exactRefetch.refetchMessage(conversationId, messageId, conversationSeq);
      }
    }
  }

  if (message && message.conversationId) {
    if (type === T.messageReactionsUpdated) deps.cache.getState().mergeReactions(message.conversationId, message);
    else deps.receive(message.conversationId, [message]);
  }

  if (conversationId) deps.emit(conversationId, { eventType: type, payload });

  if (LIST_EVENTS.has(type) && !mediaOnly) {
    deps.scheduleListSync();
    if (conversationId && !deps.cache.isConversationOpen(conversationId)) deps.warm(conversationId);
    else if (!conversationId) deps.warm(null);
  }
}
