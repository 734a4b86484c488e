import type { StickerRef } from '@lurq/schemas';
import type { StoreApi } from 'zustand/vanilla';
import { stripObjectReplacementChars } from '../message-text.ts';
import type { OutgoingImage, OutgoingVideo } from '../send-bodies.ts';
import type { PendingSend, PendingSendsState } from './pending-sends-store.ts';
import { createSendCore, type FailureText, type LocalMedia, type QuoteRef } from './send-core.ts';
import type { SendEngineDeps } from './send-context.ts';
import { imageErrorKey, type SendSource } from './send-errors.ts';

export type { QuoteRef, LocalMedia } from './send-core.ts';

/** Uploaded media of a composed send; a `clientMessageId` given here becomes the message's. */
export type ComposedMedia =
  | {
      kind: 'image';
      remote: OutgoingImage;
      clientMessageId?: string;
      localUri?: string;
      width?: number;
      height?: number;
    }
  | {
      kind: 'video';
      remote: OutgoingVideo;
      clientMessageId?: string;
      localUri?: string;
      localThumbnailUri?: string;
      durationMs?: number;
    };

export interface PickedImage {
  file: Blob;
  fileName?: string;
  localUri?: string;
  width?: number;
  height?: number;
}

export interface VoiceRecording {
  file: Blob;
  durationMs: number;
  localUri?: string;
}

export interface StickerChoice {
  source: 'PRESET' | 'CUSTOM';
  memeId: number;
  url?: string;
  cacheKey?: string;
}

export interface SendOptions {
  source?: SendSource;
  ext?: Record<string, unknown>;
  /** False keeps the agent's "looking" indicator off for this send (the screen refused it). */
  looking?: boolean;
}

export interface SendEngine {
  pending: StoreApi<PendingSendsState>;
  localMedia: StoreApi<{ byMessageId: Readonly<Record<string, LocalMedia>> }>;
  send(conversationId: string, text: string, quote?: QuoteRef, options?: SendOptions): string | null;
  sendComposed(
    conversationId: string,
    text: string,
    media: readonly ComposedMedia[],
    quote?: QuoteRef,
    source?: SendSource,
  ): string[];
  sendImage(conversationId: string, image: PickedImage, quote?: QuoteRef): string | null;
  sendVoice(conversationId: string, recording: VoiceRecording, quote?: QuoteRef): string | null;
  sendSticker(conversationId: string, sticker: StickerChoice, quote?: QuoteRef): string | null;
  sendRandomSticker(conversationId: string, kind: 'rps' | 'dice' | 'food', quote?: QuoteRef): string | null;
  retry(conversationId: string, clientMessageId: string): void;
  notifyTyping(conversationId: string): void;
  flushConversation(conversationId: string): Promise<void>;
  /** Sends every waiting text now and waits (at most `timeoutMs`) for all queued sends; the rest stays kept. */
  flushAll(timeoutMs?: number): Promise<void>;
  /** At sign-in: loads the account's kept sends and resends once those that were in flight. */
  resumeAccount(apiBaseUrl: string, userNo: string): Promise<void>;
  reset(): void;
  /** Stops following the cache (tests). */
  dispose(): void;
}

const DEFAULT_FLUSH_TIMEOUT_MS = 10_000;

export function createSendEngine(deps: SendEngineDeps): SendEngine {
  const core = createSendCore(deps);
  const pendingState = () => deps.pending.getState();

  const base = (
    id: string,
    quote: QuoteRef | undefined,
    fromUser: boolean,
    status: PendingSend['status'] = 'queued',
  ) => ({
    conversationId: id,
    clientMessageId: deps.newClientMessageId(),
    createdAt: deps.clock.now(),
    status,
    fromUser,
    ...(quote ? { quotedMessageId: quote.messageId } : {}),
    ...(quote?.quotedMessage ? { quotedMessage: quote.quotedMessage } : {}),
  });

  const start = (id: string, bump: boolean) => {
    deps.cache.getState().exitDetached(id);
    if (bump) deps.bumpLastMessageAt?.(id);
  };

  function add(item: PendingSend, looking = true): void {
    pendingState().add(item);
    if (looking) deps.agent?.startLooking?.(item.conversationId, [item.clientMessageId]);
  }

  const listed = (id: string) => deps.checks.getIslandOwnership(id).kind === 'listed';
  const queue = (
    id: string,
    cmids: readonly string[],
    source: SendSource,
    failureText?: FailureText,
    asBatch = false,
  ) => core.outboxOf(id).runAfterFlush(() => core.sendItems(id, cmids, source, failureText, asBatch));

  /** Uploads what still needs it outside the queue (a slow upload must not hold back texts), then queues the send. */
  async function uploadThenQueue(id: string, cmid: string): Promise<void> {
    const item = core.find(id, cmid);
    if (!item || (item.kind !== 'image' && item.kind !== 'voice')) return;
    const startSession = core.session();
    if (!item.remote) {
      if (!item.file) return core.refuse(id, [cmid], false);
      core.setStatus(id, [cmid], 'uploading');
      try {
        if (item.kind === 'image') {
          if (!deps.uploadImage) throw new Error('image upload unavailable');
          const remote = await deps.uploadImage(item.file, item.fileName ?? 'image.jpg', id);
          if (startSession !== core.session()) return;
          pendingState().patch(id, cmid, { remote, file: undefined } as Partial<PendingSend>);
        } else {
          if (!deps.uploadVoice) throw new Error('voice upload unavailable');
          const uploaded = await deps.uploadVoice(item.file, `${cmid}.m4a`, id);
          if (startSession !== core.session()) return;
          pendingState().patch(id, cmid, {
            remote: { ...uploaded, durationMs: item.durationMs },
            file: undefined,
          } as Partial<PendingSend>);
        }
      } catch (error) {
        if (startSession !== core.session()) return;
        if (item.kind === 'image' && listed(id)) {
          const key =
            imageErrorKey(error) === 'im.media.too_large' ? 'im.media.too_large' : 'chat.imageUploadFailedBeforeSend';
          deps.toast(deps.translate(key));
        }
        core.refuse(id, [cmid], true);
        return;
      }
    }
    const failureText: FailureText | undefined = item.kind === 'image' && listed(id) ? imageErrorKey : undefined;
    await queue(id, [cmid], 'user', failureText);
  }

  const unsubscribeCache = deps.cache.subscribe((state, previous) => {
    // the realtime echo of my own message may arrive before the send's answer
    for (const [id, items] of Object.entries(pendingState().byConversation)) {
      const cache = state.byConversation[id];
      if (!cache || cache === previous.byConversation[id] || items.length === 0) continue;
      const waiting = new Set(items.map((item) => item.clientMessageId));
      const echoed: string[] = [];
      for (let i = cache.messages.length - 1; i >= 0 && waiting.size > echoed.length; i -= 1) {
        const cmid = cache.messages[i]!.clientMessageId;
        if (cmid && waiting.has(cmid)) echoed.push(cmid);
      }
      if (echoed.length) pendingState().remove(id, echoed);
    }
  });

  const engine: SendEngine = {
    pending: deps.pending,
    localMedia: core.localMedia,

    send(id, rawText, quote, options = {}) {
      const text = stripObjectReplacementChars(rawText).trim();
      if (!text || !deps.checks.requireIslandSend(id, { text, quote: !!quote })) return null;
      start(id, true);
      const fromUser = options.source !== 'auto';
      const item: PendingSend = {
        ...base(id, quote, fromUser),
        kind: 'text',
        text,
        ...(options.ext ? { ext: options.ext } : {}),
      };
      add(item, options.looking !== false);
      if (quote) {
        void queue(id, [item.clientMessageId], options.source ?? 'user');
      } else {
        core.outboxOf(id).enqueue({
          clientMessageId: item.clientMessageId,
          text,
          createdAt: item.createdAt,
          fromUser,
          ...(options.ext ? { ext: options.ext } : {}),
        });
      }
      return item.clientMessageId;
    },

    sendComposed(id, rawText, media, quote, source = 'user') {
      const text = stripObjectReplacementChars(rawText).trim();
      if (!text && media.length === 0) return [];
      const parts = { ...(text ? { text } : {}), quote: !!quote, media: media.map((entry) => ({ kind: entry.kind })) };
      if (!deps.checks.requireIslandSend(id, parts)) return [];
      start(id, true);
      // without a quote, the texts still waiting go first in the same batch
      const drained = quote ? [] : core.outboxOf(id).drainItems();
      const items: PendingSend[] = drained
        .map((waiting) => core.find(id, waiting.clientMessageId))
        .filter((item): item is PendingSend => !!item);
      for (const entry of media) {
        const { kind, remote, ...local } = entry;
        items.push(
          kind === 'image'
            ? { ...base(id, undefined, true), kind, remote, ...local }
            : { ...base(id, undefined, true), kind, remote, ...(local as object) },
        );
      }
      if (text) items.push({ ...base(id, undefined, true), kind: 'text', text });
      const last = items[items.length - 1];
      if (quote && last)
        Object.assign(
          last,
          { quotedMessageId: quote.messageId },
          quote.quotedMessage ? { quotedMessage: quote.quotedMessage } : {},
        );
      for (const item of items) if (!core.find(id, item.clientMessageId)) add(item, item.kind === 'text');
      const withImages = media.some((entry) => entry.kind === 'image') && listed(id);
      const failureText: FailureText = (error) => (withImages ? imageErrorKey(error) : 'chat.sendFailed');
      const cmids = items.map((item) => item.clientMessageId);
      void queue(id, cmids, source, failureText, true);
      return cmids;
    },

    sendImage(id, image, quote) {
      if (!deps.checks.requireIslandSend(id, { quote: !!quote, media: [{ kind: 'image' }] })) return null;
      start(id, true);
      const item: PendingSend = {
        ...base(id, quote, true, 'uploading'),
        kind: 'image',
        file: image.file,
        ...(image.fileName ? { fileName: image.fileName } : {}),
        ...(image.localUri ? { localUri: image.localUri } : {}),
        ...(image.width ? { width: image.width } : {}),
        ...(image.height ? { height: image.height } : {}),
      };
      add(item, false);
      void uploadThenQueue(id, item.clientMessageId);
      return item.clientMessageId;
    },

    sendVoice(id, recording, quote) {
      if (!deps.checks.requireIslandSend(id, { quote: !!quote, media: [{ kind: 'voice' }] })) return null;
      start(id, true);
      const item: PendingSend = {
        ...base(id, quote, true, 'uploading'),
        kind: 'voice',
        file: recording.file,
        durationMs: recording.durationMs,
        ...(recording.localUri ? { localUri: recording.localUri } : {}),
      };
      add(item, false);
      void uploadThenQueue(id, item.clientMessageId);
      return item.clientMessageId;
    },

    sendSticker(id, sticker, quote) {
      const ref: StickerRef = { source: sticker.source, memeId: sticker.memeId };
      return sendStickerRef(
        id,
        ref,
        sticker.source === 'PRESET' ? 'builtin_sticker' : 'custom_sticker',
        quote,
        sticker,
      );
    },

    sendRandomSticker(id, kind, quote) {
      return sendStickerRef(id, { source: 'RANDOM', kind }, `random_sticker.${kind}`, quote);
    },

    retry(id, cmid) {
      const item = core.find(id, cmid);
      if (!item || item.status !== 'failed' || item.retryable === false) return;
      core.setStatus(id, [cmid], 'queued');
      if (item.kind === 'text') deps.agent?.startLooking?.(id, [cmid]);
      if ((item.kind === 'image' || item.kind === 'voice') && !item.remote) {
        void uploadThenQueue(id, cmid);
        return;
      }
      const failureText: FailureText | undefined = item.kind === 'image' && listed(id) ? imageErrorKey : undefined;
      void queue(id, [cmid], 'user', failureText);
    },

    notifyTyping: (id) => core.outboxOf(id).postponeOnTyping(),
    flushConversation: (id) => core.outboxOf(id).flushNow(),

    async flushAll(timeoutMs = DEFAULT_FLUSH_TIMEOUT_MS) {
      const outboxes = core.allOutboxes();
      for (const outbox of outboxes) void outbox.flushNow().catch(() => undefined);
      const settled = Promise.all(outboxes.map((outbox) => outbox.idle()));
      await Promise.race([settled, new Promise<void>((resolve) => deps.clock.setTimeout(resolve, timeoutMs))]);
      await deps.pending.persisted();
    },

    async resumeAccount(apiBaseUrl, userNo) {
      const startSession = core.session();
      const resend = await pendingState().hydrate(apiBaseUrl, userNo);
      if (startSession !== core.session()) return;
      resend.sort((a, b) => a.createdAt - b.createdAt);
      // each once, with its own client message id: the server drops a send it already has
      for (const item of resend) {
        // a recording that was never uploaded goes up first, from its kept file
        if (item.kind === 'voice' && !item.remote) void uploadThenQueue(item.conversationId, item.clientMessageId);
        else void queue(item.conversationId, [item.clientMessageId], 'auto');
      }
    },

    reset() {
      core.resetContexts();
      pendingState().reset();
    },

    dispose: unsubscribeCache,
  };

  function sendStickerRef(
    id: string,
    ref: StickerRef,
    capability: string,
    quote: QuoteRef | undefined,
    shown?: StickerChoice,
  ) {
    const item: PendingSend = {
      ...base(id, quote, true),
      kind: 'sticker',
      sticker: ref,
      ...(shown?.url ? { url: shown.url } : {}),
      ...(shown?.cacheKey ? { cacheKey: shown.cacheKey } : {}),
    };
    deps.cache.getState().exitDetached(id);
    add(item, false);
    const allowed =
      deps.checks.requireIslandCapability(id, capability) && deps.checks.requireIslandSend(id, { quote: !!quote });
    if (!allowed) {
      core.refuse(id, [item.clientMessageId], false);
      return item.clientMessageId;
    }
    void queue(id, [item.clientMessageId], 'user');
    return item.clientMessageId;
  }

  return engine;
}
