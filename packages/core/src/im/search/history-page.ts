import {
  IM_EVENT_TYPES,
  imEditNoticeSchema,
  type ImImage,
  type ImMessage,
  type ImParticipantItem,
} from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { withMessageImage } from '../cache/images.ts';
import { HISTORY_PAGE_SIZE, mergeHistoryPage } from './history-projection.ts';

export interface HistoryPageState {
  status: 'loading' | 'ready' | 'error';
  /** The page's own copies, ascending; the screen projects them through the live cache. */
  messages: ImMessage[];
  participants: ImParticipantItem[];
  myParticipantId: string | null;
  hasMoreBefore: boolean;
  hasMoreAfter: boolean;
  /** The target number is not a message number at all. */
  invalidTarget: boolean;
  loadingDirection: 'older' | 'newer' | null;
  /** The island's own text, "expired" when the cache was reset under the page, or a generic failure. */
  error: { kind: 'island' | 'expired' | 'failed'; text: string | null } | null;
  retryable: boolean;
  /** The cache generation the page was read under. */
  generation: number;
}

export interface HistoryPageDeps {
  fetchAround(
    seq: number,
    perSide: number,
  ): Promise<{ items: ImMessage[]; hasMoreBefore: boolean; hasMoreAfter: boolean }>;
  fetchPage(query: { beforeSeq?: number; afterSeq?: number; limit: number }): Promise<{
    items: ImMessage[];
    hasMore?: boolean | null;
  }>;
  fetchParticipants(): Promise<{ participants: ImParticipantItem[]; myParticipantId: string }>;
  /** Runs a read through the conversation's access guard. */
  guarded<T>(read: () => Promise<T>): Promise<T>;
  /** Re-checks access before a retry. */
  verifyAccess(): Promise<void>;
  /** The conversation's cache generation; a change means the page's messages may be gone. */
  generation(): number;
  islandError(error: unknown): { text: string; retryable: boolean } | null;
}

export interface HistoryPage {
  store: StoreApi<HistoryPageState>;
  load(): void;
  loadOlder(): void;
  loadNewer(): void;
  retry(): void;
  /** Replaces one message with a fresher copy read exactly; false when it could not be read. */
  refetchExact(message: ImMessage): Promise<boolean>;
  /** Puts a refreshed picture into one of the page's messages. */
  replaceImage(messageId: string, image: ImImage): void;
  dispose(): void;
}

const START: HistoryPageState = {
  status: 'loading',
  messages: [],
  participants: [],
  myParticipantId: null,
  hasMoreBefore: false,
  hasMoreAfter: false,
  invalidTarget: false,
  loadingDirection: null,
  error: null,
  retryable: false,
  generation: 0,
};

const isTargetSeq = (seq: number) => Number.isSafeInteger(seq) && seq > 0;

/**
 * The page's message that an edit announced without its body names, if the page shows it: that one message is
 * then read again exactly. Edits that carry the message reach the page through the cache, and media-only ones
 * through the image source.
 */
export function editedWithoutBody(
  event: { eventType: string; payload: Record<string, unknown> },
  messages: readonly ImMessage[],
): ImMessage | null {
  if (event.eventType !== IM_EVENT_TYPES.messageEdited || event.payload.message) return null;
  const notice = imEditNoticeSchema.safeParse(event.payload);
  if (!notice.success || notice.data.mediaChanged || !notice.data.messageId) return null;
  const { messageId, conversationSeq } = notice.data;
  return (
    messages.find(
      (message) =>
        message.messageId === messageId &&
        (typeof conversationSeq !== 'number' || message.conversationSeq === conversationSeq),
    ) ?? null
  );
}

/** The messages around one target, paged outwards on request; late answers of an older load are dropped. */
export function createHistoryPage(targetSeq: number, deps: HistoryPageDeps): HistoryPage {
  const store = createStore<HistoryPageState>()(() => START);
  let tag = 0;
  let generation = deps.generation();

  const current = (mine: number) => mine === tag && deps.generation() === generation;

  const fail = (mine: number, error: unknown) => {
    if (mine !== tag) return;
    if (deps.generation() !== generation) {
      store.setState({
        status: 'error',
        loadingDirection: null,
        error: { kind: 'expired', text: null },
        retryable: false,
      });
      return;
    }
    const island = deps.islandError(error);
    store.setState({
      status: 'error',
      loadingDirection: null,
      error: island ? { kind: 'island', text: island.text } : { kind: 'failed', text: null },
      retryable: island ? island.retryable : true,
    });
  };

  const load = () => {
    const mine = ++tag;
    generation = deps.generation();
    if (!isTargetSeq(targetSeq)) {
      store.setState({ ...START, status: 'ready', invalidTarget: true, generation });
      return;
    }
    store.setState({ ...START, generation });
    Promise.all([
      deps.guarded(() => deps.fetchAround(targetSeq, HISTORY_PAGE_SIZE)),
      deps.guarded(() => deps.fetchParticipants()),
    ]).then(
      ([page, people]) => {
        if (!current(mine)) return fail(mine, null);
        const some = page.items.length > 0;
        store.setState({
          status: 'ready',
          messages: mergeHistoryPage([], page.items),
          participants: people.participants,
          myParticipantId: people.myParticipantId,
          hasMoreBefore: some && page.hasMoreBefore,
          hasMoreAfter: some && page.hasMoreAfter,
        });
      },
      (error: unknown) => fail(mine, error),
    );
  };

  const extend = (direction: 'older' | 'newer') => {
    const state = store.getState();
    if (state.status !== 'ready' || state.loadingDirection || state.messages.length === 0) return;
    const edge =
      direction === 'older'
        ? state.messages[0]!.conversationSeq
        : state.messages[state.messages.length - 1]!.conversationSeq;
    const mine = tag;
    store.setState({ loadingDirection: direction });
    const query =
      direction === 'older'
        ? { beforeSeq: edge, limit: HISTORY_PAGE_SIZE }
        : { afterSeq: edge, limit: HISTORY_PAGE_SIZE };
    deps
      .guarded(() => deps.fetchPage(query))
      .then(
        (page) => {
          if (!current(mine)) return fail(mine, null);
          const past = page.items.some((item) =>
            direction === 'older' ? item.conversationSeq < edge : item.conversationSeq > edge,
          );
          const more = past && page.hasMore === true;
          store.setState({
            loadingDirection: null,
            messages: mergeHistoryPage(store.getState().messages, page.items),
            ...(direction === 'older' ? { hasMoreBefore: more } : { hasMoreAfter: more }),
          });
        },
        (error: unknown) => fail(mine, error),
      );
  };

  return {
    store,
    load,
    loadOlder: () => extend('older'),
    loadNewer: () => extend('newer'),
    retry() {
      const state = store.getState();
      if (state.status !== 'error' || !state.retryable) return;
      const mine = tag;
      store.setState({ status: 'loading', error: null });
      deps.verifyAccess().then(load, (error: unknown) => fail(mine, error));
    },
    async refetchExact(message) {
      const mine = tag;
      try {
        const page = await deps.guarded(() => deps.fetchAround(message.conversationSeq, 0));
        if (!current(mine)) return true;
        const fresh = page.items.find((item) => item.messageId === message.messageId);
        if (!fresh) return false;
        store.setState({ messages: mergeHistoryPage(store.getState().messages, [fresh]) });
        return true;
      } catch {
        return false;
      }
    },
    replaceImage(messageId, image) {
      const messages = store.getState().messages;
      if (!messages.some((message) => message.messageId === messageId)) return;
      store.setState({
        messages: messages.map((message) =>
          message.messageId === messageId ? withMessageImage(message, image) : message,
        ),
      });
    },
    dispose() {
      tag += 1;
    },
  };
}
