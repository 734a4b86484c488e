import type { ImMessage } from '@lurq/schemas';
import type { IslandChecks } from '../../islands/island-checks.ts';
import type { RealtimeClock } from '../../realtime/clock.ts';
import type { MessageCacheStore } from '../cache/message-cache-store.ts';
import type { EndpointRegistry } from '../endpoint-registry.ts';
import type { ImApi } from '../im-api.ts';
import type { OutgoingImage, OutgoingVoice } from '../send-bodies.ts';
import type { PendingSendsStore } from './pending-sends-store.ts';
import type { SendSource } from './send-errors.ts';

/** The AI agent's "looking" indicator and reply state (the agent feature supplies it). */
export interface AgentSendHooks {
  startLooking?(conversationId: string, clientMessageIds: readonly string[]): void;
  stopLooking?(conversationId: string, clientMessageIds: readonly string[]): void;
  /** New messages of mine were accepted: settle the agent's reply state. */
  settle?(conversationId: string, messages: readonly ImMessage[]): void;
}

export interface SendEngineDeps {
  api: Pick<ImApi, 'sendMessage' | 'sendBatchMessages'>;
  endpoints: EndpointRegistry;
  cache: MessageCacheStore;
  /** My participant id in the conversation (loaded when not known yet); null when it cannot be had. */
  myParticipantId(conversationId: string): Promise<string | null>;
  checks: Pick<IslandChecks, 'requireIslandSend' | 'requireIslandCapability' | 'getIslandOwnership'>;
  pending: PendingSendsStore;
  /** The `X-Lurq-Group-Context` value for writes to the conversation, taken once per conversation. */
  captureGroupContext(conversationId: string): string | null;
  /** Moves the conversation's last-message time to now (the list lifts it). */
  bumpLastMessageAt?(conversationId: string): void;
  /** Every waiting sync may retry now. */
  notifySendSucceeded?(): void;
  onSendError(error: unknown, source: SendSource): boolean;
  translate(key: string): string;
  toast(text: string): void;
  clock: RealtimeClock;
  newClientMessageId(): string;
  uploadImage?(file: Blob, fileName: string, conversationId: string): Promise<OutgoingImage>;
  uploadVoice?(file: Blob, fileName: string, conversationId: string): Promise<Omit<OutgoingVoice, 'durationMs'>>;
  agent?: AgentSendHooks;
}
