import type { ImMessage } from '@lurq/schemas';
import { vi } from 'vitest';
import { systemClock } from '../../realtime/clock.ts';
import { createKeyValueStorage, createMemoryStorage } from '../../storage/key-value-storage.ts';
import type { IslandOwnership } from '../../islands/island-ownership.ts';
import { createMessageCacheStore } from '../cache/message-cache-store.ts';
import { createPendingSendsStore } from '../chat/pending-sends-store.ts';
import { createSendEngine } from '../chat/send-engine.ts';
import type { PendingFileStore } from '../chat/pending-files.ts';
import type { SendEngineDeps } from '../chat/send-context.ts';
import type { OutgoingMessage } from '../send-bodies.ts';

export interface SentRequest {
  kind: 'single' | 'batch';
  messages: OutgoingMessage[];
}

/** The server's answer to one send: the stored records, or an error. */
export type SendReply = (request: SentRequest) => Promise<ImMessage[]>;

let seq = 100;
export const echo = (message: OutgoingMessage): ImMessage => ({
  messageId: `srv-${message.clientMessageId}`,
  clientMessageId: message.clientMessageId,
  conversationId: message.conversationId,
  conversationSeq: (seq += 1),
  messageType: message.kind.toUpperCase(),
  displayStatus: 'NORMAL',
  displayPayload: message.kind === 'text' ? { text: message.text } : {},
});

/** A send engine over fakes: every request is recorded; `reply` decides the answer (success by default). */
export function createSendHarness(
  options: {
    memory?: ReturnType<typeof createMemoryStorage>;
    ownership?: IslandOwnership;
    files?: PendingFileStore;
    uploadVoice?: SendEngineDeps['uploadVoice'];
  } = {},
) {
  const requests: SentRequest[] = [];
  const toasts: string[] = [];
  let reply: SendReply = async (request) => request.messages.map(echo);
  const memory = options.memory ?? createMemoryStorage();
  const storage = createKeyValueStorage(() => memory);
  const cache = createMessageCacheStore();
  const pending = createPendingSendsStore(storage, options.files);
  const record = (request: SentRequest) => {
    requests.push(request);
    return reply(request);
  };
  const endpoints = {
    ensureEndpointId: vi.fn(async () => 'ep-1'),
    peekEndpointId: vi.fn(() => 'ep-1'),
    refreshEndpointId: vi.fn(async () => 'ep-1'),
    invalidateEndpointId: vi.fn(async () => undefined),
  };
  let counter = 0;
  const engine = createSendEngine({
    api: {
      sendMessage: async (message) => (await record({ kind: 'single', messages: [message] }))[0]!,
      sendBatchMessages: (messages) => record({ kind: 'batch', messages: [...messages] }),
    },
    endpoints,
    cache,
    myParticipantId: async () => 'p-me',
    checks: {
      requireIslandSend: () => true,
      requireIslandCapability: () => true,
      getIslandOwnership: () => options.ownership ?? { kind: 'unknown' },
    },
    pending,
    captureGroupContext: () => null,
    onSendError: () => false,
    translate: (key) => key,
    toast: (text) => void toasts.push(text),
    clock: systemClock,
    newClientMessageId: () => `cm-${(counter += 1)}`,
    uploadImage: async () => ({ url: 'https://cdn.test/i.jpg', objectKey: 'k/i.jpg', width: 10, height: 10 }),
    ...(options.uploadVoice ? { uploadVoice: options.uploadVoice } : {}),
  });
  return {
    engine,
    cache,
    pending,
    memory,
    requests,
    toasts,
    endpoints,
    setReply: (next: SendReply) => (reply = next),
    texts: () => requests.map((r) => [r.kind, ...r.messages.map((m) => (m.kind === 'text' ? m.text : m.kind))]),
  };
}
