import {
  persistedPendingSendSchema,
  type ImQuotedMessage,
  type PersistedPendingSend,
  type StickerRef,
} from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../../storage/key-value-storage.ts';
import { jsonScope } from '../../storage/storage-keys.ts';
import type { OutgoingImage, OutgoingVideo, OutgoingVoice } from '../send-bodies.ts';
import { pendingFileKey, type PendingFileStore } from './pending-files.ts';

export const PENDING_SENDS_KEY_PREFIX = 'lurq.im.pendingSends.v1:';

export const pendingSendsKey = (apiBaseUrl: string, userNo: string): string =>
  PENDING_SENDS_KEY_PREFIX + jsonScope([apiBaseUrl, userNo]);

/** "queued" waits in the conversation's queue; media pass "uploading" before "sending". */
export type PendingStatus = 'queued' | 'uploading' | 'sending' | 'failed';

interface PendingBase {
  conversationId: string;
  clientMessageId: string;
  createdAt: number;
  status: PendingStatus;
  /** False hides the retry action (the island refuses it). */
  retryable?: boolean;
  /** A user action (as opposed to a resend at sign-in). */
  fromUser: boolean;
  quotedMessageId?: string;
  quotedMessage?: ImQuotedMessage;
  senderParticipantId?: string;
}

export type PendingText = PendingBase & { kind: 'text'; text: string; ext?: Record<string, unknown> };
export type PendingImage = PendingBase & {
  kind: 'image';
  localUri?: string;
  width?: number;
  height?: number;
  /** The picked file, kept in memory only for an upload retry. */
  file?: Blob;
  fileName?: string;
  remote?: OutgoingImage;
};
export type PendingVideo = PendingBase & {
  kind: 'video';
  localUri?: string;
  localThumbnailUri?: string;
  durationMs?: number;
  remote?: OutgoingVideo;
};
export type PendingVoice = PendingBase & {
  kind: 'voice';
  localUri?: string;
  durationMs: number;
  file?: Blob;
  remote?: OutgoingVoice;
};
export type PendingSticker = PendingBase & {
  kind: 'sticker';
  sticker: StickerRef;
  url?: string;
  cacheKey?: string;
};

export type PendingSend = PendingText | PendingImage | PendingVideo | PendingVoice | PendingSticker;

export interface PendingSendsState {
  byConversation: Readonly<Record<string, readonly PendingSend[]>>;
  add(item: PendingSend): void;
  patch(conversationId: string, clientMessageId: string, patch: Partial<PendingSend>): void;
  remove(conversationId: string, clientMessageIds: readonly string[]): void;
  find(conversationId: string, clientMessageId: string): PendingSend | undefined;
  /** Loads the account's kept sends; returns those that were in flight (to be resent once). */
  hydrate(apiBaseUrl: string, userNo: string): Promise<PendingSend[]>;
  /** Memory only: what is kept for the account stays under its key. */
  reset(): void;
}

export type PendingSendsStore = StoreApi<PendingSendsState> & {
  /** Settles when every write asked for so far has been made. */
  persisted(): Promise<void>;
};

function toPersisted(item: PendingSend, keepsFiles: boolean): PersistedPendingSend | null {
  const base = {
    conversationId: item.conversationId,
    clientMessageId: item.clientMessageId,
    createdAt: item.createdAt,
    state: item.status === 'failed' ? ('failed' as const) : ('sending' as const),
    ...(item.retryable !== undefined ? { retryable: item.retryable } : {}),
    ...(item.senderParticipantId ? { senderParticipantId: item.senderParticipantId } : {}),
    ...(item.quotedMessageId ? { quotedMessageId: item.quotedMessageId } : {}),
    ...(item.quotedMessage ? { quotedMessage: item.quotedMessage } : {}),
  };
  switch (item.kind) {
    case 'text':
      return { ...base, kind: 'text', text: item.text, ...(item.ext ? { ext: item.ext } : {}) };
    case 'sticker':
      return { ...base, kind: 'sticker', sticker: item.sticker, ...(item.url ? { url: item.url } : {}) };
    // Media survive only once uploaded: the stored object is all a resend needs.
    case 'image':
      return item.remote
        ? {
            ...base,
            kind: 'image',
            remote: { ...item.remote, width: item.remote.width ?? undefined, height: item.remote.height ?? undefined },
          }
        : null;
    case 'video':
      return item.remote ? { ...base, kind: 'video', remote: item.remote } : null;
    case 'voice':
      if (item.remote)
        return {
          ...base,
          kind: 'voice',
          remote: { url: item.remote.url, objectKey: item.remote.objectKey, durationMs: item.remote.durationMs },
        };
      // a recording not uploaded yet survives through its kept file
      return keepsFiles && item.file && item.durationMs > 0
        ? { ...base, kind: 'voice', durationMs: item.durationMs, keptFile: true }
        : null;
  }
}

const keptVoiceFile = (item: PendingSend): Blob | null =>
  item.kind === 'voice' && !item.remote && item.file ? item.file : null;

function fromPersisted(record: PersistedPendingSend, file: Blob | null): PendingSend {
  const { state, ...rest } = record;
  const base = { ...rest, fromUser: false, status: state === 'failed' ? ('failed' as const) : ('queued' as const) };
  if (record.kind === 'voice') {
    const { keptFile: _kept, ...voice } = base as typeof base & { keptFile?: true };
    return {
      ...(voice as Omit<PendingVoice, 'durationMs'>),
      kind: 'voice',
      durationMs: record.remote?.durationMs ?? record.durationMs ?? 0,
      ...(file ? { file } : {}),
    };
  }
  return base as PendingSend;
}

/** Reads the kept list item by item: an unreadable item is dropped, the rest survive. */
function parseKept(text: string | null): PersistedPendingSend[] {
  if (!text) return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const items: PersistedPendingSend[] = [];
  for (const entry of value) {
    const parsed = persistedPendingSendSchema.safeParse(entry);
    if (parsed.success) items.push(parsed.data);
  }
  return items;
}

/**
 * Sends not yet confirmed by the server, per conversation, kept per account so that nothing typed is lost to
 * a closed chat, a restart or a quit.
 */
export function createPendingSendsStore(storage: KeyValueStorage, files?: PendingFileStore): PendingSendsStore {
  let accountKey: string | null = null;
  /** The file kept for each send, by key, so each is written once and removed once. */
  let keptFiles = new Map<string, Blob>();
  let writes: Promise<void> = Promise.resolve();
  let lastWritten: string | null = null;

  const store = createStore<PendingSendsState>()((set, get) => {
    const replace = (conversationId: string, list: readonly PendingSend[]) => {
      const byConversation = { ...get().byConversation };
      if (list.length > 0) byConversation[conversationId] = list;
      else delete byConversation[conversationId];
      set({ byConversation });
    };

    return {
      byConversation: {},

      add(item) {
        const list = get().byConversation[item.conversationId] ?? [];
        replace(item.conversationId, [...list.filter((entry) => entry.clientMessageId !== item.clientMessageId), item]);
      },

      patch(conversationId, clientMessageId, patch) {
        const list = get().byConversation[conversationId];
        if (!list?.some((entry) => entry.clientMessageId === clientMessageId)) return;
        replace(
          conversationId,
          list.map((entry) =>
            entry.clientMessageId === clientMessageId ? ({ ...entry, ...patch } as PendingSend) : entry,
          ),
        );
      },

      remove(conversationId, clientMessageIds) {
        const list = get().byConversation[conversationId];
        if (!list) return;
        const ids = new Set(clientMessageIds);
        const kept = list.filter((entry) => !ids.has(entry.clientMessageId));
        if (kept.length !== list.length) replace(conversationId, kept);
      },

      find: (conversationId, clientMessageId) =>
        get().byConversation[conversationId]?.find((entry) => entry.clientMessageId === clientMessageId),

      async hydrate(apiBaseUrl, userNo) {
        const key = pendingSendsKey(apiBaseUrl, userNo);
        accountKey = key;
        const kept = parseKept(await storage.getItem(key));
        if (accountKey !== key) return [];
        const resend: PendingSend[] = [];
        for (const record of kept) {
          let file: Blob | null = null;
          if (record.kind === 'voice' && !record.remote) {
            const fileKey = pendingFileKey(key, record.clientMessageId);
            file = files ? await files.get(fileKey) : null;
            if (accountKey !== key) return [];
            // without its recording there is nothing left to send
            if (!file) continue;
            keptFiles.set(fileKey, file);
          }
          const item = fromPersisted(record, file);
          if (get().find(item.conversationId, item.clientMessageId)) continue;
          get().add(item);
          if (item.status !== 'failed') resend.push(item);
        }
        return resend;
      },

      reset() {
        accountKey = null;
        lastWritten = null;
        keptFiles = new Map();
        set({ byConversation: {} });
      },
    };
  });

  store.subscribe((state, previous) => {
    if (!accountKey || state.byConversation === previous.byConversation) return;
    const key = accountKey;
    const items = Object.values(state.byConversation).flat();
    if (files) keepFiles(key, items);
    const records = items
      .map((item) => toPersisted(item, !!files))
      .filter((record): record is PersistedPendingSend => record !== null);
    const text = JSON.stringify(records);
    if (text === lastWritten) return;
    lastWritten = text;
    // writes are chained so that an older list never lands after a newer one
    writes = writes.then(() => (records.length ? storage.setItem(key, text) : storage.removeItem(key)));
  });

  /** Writes the files of new recordings and removes those of sends that were uploaded or went away. */
  function keepFiles(key: string, items: readonly PendingSend[]): void {
    if (!files) return;
    const wanted = new Map<string, Blob>();
    for (const item of items) {
      const file = keptVoiceFile(item);
      if (file) wanted.set(pendingFileKey(key, item.clientMessageId), file);
    }
    for (const [fileKey, file] of wanted) {
      if (keptFiles.get(fileKey) === file) continue;
      writes = writes.then(() => files.put(fileKey, file));
    }
    for (const fileKey of keptFiles.keys()) {
      if (!wanted.has(fileKey)) writes = writes.then(() => files.remove(fileKey));
    }
    keptFiles = wanted;
  }

  return Object.assign(store, { persisted: () => writes });
}
