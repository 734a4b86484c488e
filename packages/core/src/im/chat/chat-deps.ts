import type { ImMessage } from '@lurq/schemas';
import type { IslandErrors } from '../../islands/island-errors.ts';
import type { IslandChecks } from '../../islands/island-checks.ts';
import type { RealtimeClock } from '../../realtime/clock.ts';
import type { RealtimeManager } from '../../realtime/manager.ts';
import type { ConversationAccessStore } from '../cache/conversation-access.ts';
import type { ExactRefetch } from '../cache/exact-refetch.ts';
import type { IslandMessageChanges } from '../cache/island-message-changes.ts';
import type { MessageCacheStore } from '../cache/message-cache-store.ts';
import type { ParticipantsLoader } from '../cache/participants.ts';
import type { PendingMedia } from '../cache/pending-media.ts';
import type { EndpointRegistry } from '../endpoint-registry.ts';
import type { ImApi } from '../im-api.ts';
import type { NotificationConversationType } from '../conversations/unread-actions.ts';
import type { RecalledDraftsStore } from './recalled-drafts.ts';

export type ChatPhase = 'loading' | 'ready' | 'error' | 'terminal';

export interface ChatSessionState {
  phase: ChatPhase;
  errorText: string | null;
  loadingOlder: boolean;
  failedRecalls: readonly string[];
  playOnceMessageIds: readonly string[];
}

/** An "im.outbox" event of one conversation, as the chat hears it from the event routing. */
export interface ConversationEvent {
  eventType: string;
  payload: Record<string, unknown>;
}

export interface ConversationEventBus {
  subscribe(conversationId: string, listener: (event: ConversationEvent) => void): () => void;
}

/** Everything a chat session works with; built once in the composition root and shared by every chat. */
export interface ChatDeps {
  api: Pick<ImApi, 'fetchMessages' | 'fetchMessagesAround' | 'markRead' | 'recallMessage' | 'deleteMessagesForMe'>;
  cache: MessageCacheStore;
  access: ConversationAccessStore;
  pendingMedia: PendingMedia;
  exactRefetch: ExactRefetch;
  participants: ParticipantsLoader;
  endpoints: EndpointRegistry;
  islandMessageChanges: IslandMessageChanges;
  realtime: Pick<
    RealtimeManager,
    'subscribeResync' | 'triggerRoute' | 'subscribeRetryNow' | 'getStatus' | 'subscribeStatus'
  >;
  events: ConversationEventBus;
  checks: Pick<IslandChecks, 'canUseIslandCapability' | 'requireIslandCapability' | 'getIslandOwnership'>;
  islandErrors: Pick<IslandErrors, 'handleIslandError'>;
  recalledDrafts: RecalledDraftsStore;
  translate(key: string): string;
  toast(text: string): void;
  clock: RealtimeClock;
  /** False while the network is known to be offline. */
  isOnline?(): boolean;
  /** Clears the conversation's desktop notifications after a read receipt. */
  clearConversationNotifications?(conversationId: string, type: NotificationConversationType): void;
  /** The open chat's older-page top-up size when prefetch is active (null when inactive). */
  prefetchTopUpBelow?(): number | null;
  /** Settles the agent's typing state and a pending interpretation for new messages (agent feature). */
  onNewMessages?(conversationId: string, items: readonly ImMessage[]): void;
  /** Agent typing events for this conversation (agent feature). */
  onAgentEvent?(conversationId: string, event: ConversationEvent): void;
  /** The signed-in user number (recalled drafts are kept per user). */
  getUserNo(): string | null;
}
