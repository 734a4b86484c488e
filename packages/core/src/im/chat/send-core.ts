import type { ImMessage, ImQuotedMessage } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { ApiResponseError } from '../../errors/api-response-error.ts';
import { canRetryIslandMessage } from '../../islands/island-errors.ts';
import { isEndpointRejectedError } from '../endpoint-registry.ts';
import type { OutgoingContent, OutgoingMessage } from '../send-bodies.ts';
import { createOutbox, type Outbox, type OutboxItem } from './outbox.ts';
import type { PendingSend, PendingStatus } from './pending-sends-store.ts';
import type { SendEngineDeps } from './send-context.ts';
import { CROSS_REGION_CONSENT_CODE, type SendSource } from './send-errors.ts';

export interface QuoteRef {
  messageId: string;
  /** The quote as shown, attached to the answer when the server leaves it out. */
  quotedMessage?: ImQuotedMessage;
}

export interface LocalMedia {
  image?: string;
  video?: string;
  videoThumbnail?: string;
  voice?: string;
}

/** Picks the toast for a failure the error handler did not show; none for nothing. */
export type FailureText = (error: unknown) => string | null;

interface ConversationSendContext {
  outbox: Outbox;
  groupContext: string | null | undefined;
  /** Ids that a cross-region consent failure keeps out of later flushes. */
  blocked: Set<string>;
}

export interface SendCore {
  deps: SendEngineDeps;
  localMedia: StoreApi<{ byMessageId: Readonly<Record<string, LocalMedia>> }>;
  outboxOf(conversationId: string): Outbox;
  find(conversationId: string, clientMessageId: string): PendingSend | undefined;
  setStatus(
    conversationId: string,
    clientMessageIds: readonly string[],
    status: PendingStatus,
    retryable?: boolean,
  ): void;
  /** Sends pending items of one conversation in one request (a batch when there are several or `asBatch`). */
  sendItems(
    conversationId: string,
    clientMessageIds: readonly string[],
    source: SendSource,
    failureText?: FailureText,
    asBatch?: boolean,
  ): Promise<void>;
  /** Marks items failed after a local refusal (nothing was sent). */
  refuse(conversationId: string, clientMessageIds: readonly string[], retryable: boolean): void;
  /** Increases on every account change: work begun before it drops its result. */
  session(): number;
  /** Account change: forgets every queue (waiting texts are dropped from memory; kept sends stay stored). */
  resetContexts(): void;
  allOutboxes(): Outbox[];
}

/**
 * The core of the send engine: one ordered queue per conversation (waiting texts go out as one batch, every
 * other send runs after the texts typed before it), the send itself with its identity (endpoint, participant,
 * group header), and success and failure handling shared by every kind of message.
 */
export function createSendCore(deps: SendEngineDeps): SendCore {
  const contexts = new Map<string, ConversationSendContext>();
  const localMedia = createStore<{ byMessageId: Readonly<Record<string, LocalMedia>> }>()(() => ({ byMessageId: {} }));
  let session = 0;

  const find = (id: string, cmid: string) => deps.pending.getState().find(id, cmid);

  function setStatus(id: string, cmids: readonly string[], status: PendingStatus, retryable?: boolean): void {
    for (const cmid of cmids)
      deps.pending.getState().patch(id, cmid, retryable === undefined ? { status } : { status, retryable });
  }

  function contextOf(id: string): ConversationSendContext {
    let context = contexts.get(id);
    if (!context) {
      context = {
        outbox: createOutbox({ clock: deps.clock, sendBatch: (items) => flushTexts(id, items) }),
        groupContext: undefined,
        blocked: new Set(),
      };
      contexts.set(id, context);
    }
    return context;
  }

  function groupContextOf(id: string): string | null {
    const context = contextOf(id);
    if (context.groupContext === undefined) context.groupContext = deps.captureGroupContext(id);
    return context.groupContext;
  }

  async function identity(id: string, items: readonly PendingSend[]) {
    const endpointId = deps.endpoints.peekEndpointId() ?? (await deps.endpoints.ensureEndpointId().catch(() => null));
    const participantId =
      (await deps.myParticipantId(id).catch(() => null)) ??
      items.map((item) => item.senderParticipantId).find(Boolean) ??
      null;
    return endpointId && participantId ? { endpointId, participantId } : null;
  }

  function refuse(id: string, cmids: readonly string[], retryable: boolean): void {
    setStatus(id, cmids, 'failed', retryable);
    deps.agent?.stopLooking?.(id, cmids);
  }

  function succeeded(id: string, items: readonly PendingSend[], records: readonly ImMessage[]): void {
    deps.notifySendSucceeded?.();
    const byCmid = new Map(items.map((item) => [item.clientMessageId, item]));
    const local: Record<string, LocalMedia> = {};
    const placed = records.map((record) => {
      const item = record.clientMessageId ? byCmid.get(record.clientMessageId) : undefined;
      if (item?.kind === 'image' && item.localUri) local[record.messageId] = { image: item.localUri };
      if (item?.kind === 'voice' && item.localUri) local[record.messageId] = { voice: item.localUri };
      if (item?.kind === 'video' && item.localUri) {
        local[record.messageId] = {
          video: item.localUri,
          ...(item.localThumbnailUri ? { videoThumbnail: item.localThumbnailUri } : {}),
        };
      }
      return item?.quotedMessage && !record.quotedMessage ? { ...record, quotedMessage: item.quotedMessage } : record;
    });
    if (Object.keys(local).length)
      localMedia.setState({ byMessageId: { ...localMedia.getState().byMessageId, ...local } });
    deps.pending.getState().remove(id, [...byCmid.keys()]);
    deps.cache.getState().mergeDelta(id, placed);
    deps.agent?.settle?.(id, placed);
  }

  function failed(
    id: string,
    cmids: readonly string[],
    error: unknown,
    source: SendSource,
    failureText?: FailureText,
  ): void {
    const shown = deps.onSendError(error, source);
    if (error instanceof ApiResponseError && error.code === CROSS_REGION_CONSENT_CODE) {
      for (const cmid of cmids) contextOf(id).blocked.add(cmid);
    }
    if (isEndpointRejectedError(error)) void deps.endpoints.invalidateEndpointId();
    const text = shown ? null : failureText?.(error);
    if (text) deps.toast(deps.translate(text));
    refuse(id, cmids, canRetryIslandMessage(error));
  }

  function toOutgoing(item: PendingSend, who: { endpointId: string; participantId: string }): OutgoingMessage | null {
    let content: OutgoingContent;
    if (item.kind === 'text') content = { kind: 'text', text: item.text, ...(item.ext ? { ext: item.ext } : {}) };
    else if (item.kind === 'sticker') content = { kind: 'sticker', sticker: item.sticker };
    else if (!item.remote) return null;
    else if (item.kind === 'image') content = { kind: 'image', image: item.remote };
    else if (item.kind === 'video') content = { kind: 'video', video: item.remote };
    else content = { kind: 'voice', audio: item.remote };
    return {
      ...content,
      conversationId: item.conversationId,
      senderEndpointId: who.endpointId,
      senderParticipantId: who.participantId,
      clientMessageId: item.clientMessageId,
      quotedMessageId: item.quotedMessageId ?? null,
    };
  }

  async function sendItems(
    id: string,
    cmids: readonly string[],
    source: SendSource,
    failureText?: FailureText,
    asBatch = false,
  ): Promise<void> {
    const startSession = session;
    const items = cmids.map((cmid) => find(id, cmid)).filter((item): item is PendingSend => !!item);
    if (items.length === 0) return;
    const ids = items.map((item) => item.clientMessageId);
    setStatus(id, ids, 'sending');
    const who = await identity(id, items);
    if (startSession !== session) return;
    if (!who) return refuse(id, ids, true);
    for (const item of items) {
      if (!item.senderParticipantId)
        deps.pending.getState().patch(id, item.clientMessageId, { senderParticipantId: who.participantId });
    }
    const texts = items.flatMap((item) => (item.kind === 'text' ? [item.text] : []));
    const media = items.flatMap((item) =>
      item.kind === 'image' || item.kind === 'video' || item.kind === 'voice' ? [{ kind: item.kind }] : [],
    );
    const parts = {
      ...(texts.length ? { text: texts.join('\n') } : {}),
      quote: items.some((item) => !!item.quotedMessageId),
      media,
    };
    if (!deps.checks.requireIslandSend(id, parts)) return refuse(id, ids, false);
    const outgoing = items.map((item) => toOutgoing(item, who));
    if (outgoing.some((message) => message === null)) return refuse(id, ids, true);
    const messages = outgoing as OutgoingMessage[];
    const options = { groupContext: groupContextOf(id) };
    try {
      const records =
        messages.length === 1 && !asBatch
          ? [await deps.api.sendMessage(messages[0]!, options)]
          : await deps.api.sendBatchMessages(messages, options);
      if (startSession === session) succeeded(id, items, records);
    } catch (error) {
      if (startSession === session) failed(id, ids, error, source, failureText);
    }
  }

  function flushTexts(id: string, waiting: readonly OutboxItem[]): Promise<void> {
    const context = contextOf(id);
    const items = waiting.filter((item) => !context.blocked.has(item.clientMessageId));
    if (items.length === 0) return Promise.resolve();
    for (const item of items) {
      if (find(id, item.clientMessageId)) continue;
      deps.pending.getState().add({
        kind: 'text',
        conversationId: id,
        clientMessageId: item.clientMessageId,
        text: item.text,
        createdAt: item.createdAt,
        status: 'queued',
        fromUser: item.fromUser,
        ...(item.ext ? { ext: item.ext } : {}),
      });
    }
    const source: SendSource = items.some((item) => item.fromUser) ? 'user' : 'auto';
    return sendItems(
      id,
      items.map((item) => item.clientMessageId),
      source,
      undefined,
      true,
    );
  }

  return {
    deps,
    localMedia,
    outboxOf: (id) => contextOf(id).outbox,
    find,
    setStatus,
    sendItems,
    refuse,
    session: () => session,
    resetContexts() {
      session += 1;
      for (const context of contexts.values()) context.outbox.clear();
      contexts.clear();
      localMedia.setState({ byMessageId: {} });
    },
    allOutboxes: () => [...contexts.values()].map((context) => context.outbox),
  };
}
