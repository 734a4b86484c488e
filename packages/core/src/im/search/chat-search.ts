import type { ImMessage } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { ApiResponseError } from '../../errors/api-response-error.ts';

export const SEARCH_DEBOUNCE_MS = 300;
export const SEARCH_PAGE_SIZE = 20;

export type ChatSearchStatus = 'idle' | 'searching' | 'ready' | 'error';

export interface ChatSearchState {
  keyword: string;
  status: ChatSearchStatus;
  /** Newest first. */
  results: ImMessage[];
  hasMore: boolean;
  cursor: number | null;
  loadingMore: boolean;
  /** The island error text, or a detail line under the generic failure. */
  errorText: string | null;
  errorDetail: string | null;
  retryable: boolean;
}

export interface ChatSearchPage {
  items: readonly ImMessage[];
  hasMore?: boolean | null;
  nextCursor?: string | number | null;
}

export interface ChatSearchDeps {
  search(keyword: string, query: { limit: number; beforeSeq?: number }): Promise<ChatSearchPage>;
  /** False while the island does not allow searching. */
  allowed(): boolean;
  /** The island's own text for an error (null when it is not an island error), and whether a retry may help. */
  islandError(error: unknown): { text: string; retryable: boolean } | null;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

export interface ChatSearch {
  store: StoreApi<ChatSearchState>;
  setKeyword(keyword: string): void;
  loadMore(): void;
  retry(): void;
  dispose(): void;
}

const IDLE: Omit<ChatSearchState, 'keyword'> = {
  status: 'idle',
  results: [],
  hasMore: false,
  cursor: null,
  loadingMore: false,
  errorText: null,
  errorDetail: null,
  retryable: true,
};

function cursorOf(page: ChatSearchPage): number | null {
  const value = typeof page.nextCursor === 'string' ? Number(page.nextCursor) : page.nextCursor;
  if (typeof value === 'number' && Number.isSafeInteger(value) && value > 0) return value;
  const seqs = page.items.map((item) => item.conversationSeq);
  return seqs.length ? Math.min(...seqs) : null;
}

function detailOf(error: unknown): string {
  if (error instanceof ApiResponseError) return `${error.code} · ${error.message}`;
  return error instanceof Error ? error.message : String(error);
}

/**
 * One conversation's message search: a keyword settles after a pause in typing, only the newest request's answer
 * counts, and further pages go back from the last cursor one at a time.
 */
export function createChatSearch(deps: ChatSearchDeps): ChatSearch {
  const store = createStore<ChatSearchState>()(() => ({ keyword: '', ...IDLE }));
  let timer: unknown = null;
  let request = 0;
  let stopped = false;

  const cancelTimer = () => {
    if (timer !== null) deps.clearTimer(timer);
    timer = null;
  };

  const fail = (tag: number, error: unknown) => {
    if (tag !== request) return;
    const island = deps.islandError(error);
    if (island && !island.retryable) stopped = true;
    store.setState({
      status: 'error',
      loadingMore: false,
      errorText: island?.text ?? null,
      errorDetail: island ? null : detailOf(error),
      retryable: island ? island.retryable : true,
    });
  };

  const run = () => {
    timer = null;
    const keyword = store.getState().keyword.trim();
    if (!keyword || stopped || !deps.allowed()) return;
    const tag = ++request;
    store.setState({ ...IDLE, status: 'searching' });
    deps.search(keyword, { limit: SEARCH_PAGE_SIZE }).then(
      (page) => {
        if (tag !== request) return;
        store.setState({
          status: 'ready',
          results: [...page.items].sort((a, b) => b.conversationSeq - a.conversationSeq),
          hasMore: page.hasMore === true,
          cursor: cursorOf(page),
        });
      },
      (error: unknown) => fail(tag, error),
    );
  };

  return {
    store,
    setKeyword(keyword) {
      cancelTimer();
      store.setState({ keyword });
      if (!keyword.trim()) {
        request += 1;
        store.setState(IDLE);
        return;
      }
      timer = deps.setTimer(run, SEARCH_DEBOUNCE_MS);
    },
    loadMore() {
      const state = store.getState();
      if (state.status !== 'ready' || !state.hasMore || state.loadingMore || state.cursor === null || stopped) return;
      const tag = request;
      store.setState({ loadingMore: true });
      deps.search(state.keyword.trim(), { limit: SEARCH_PAGE_SIZE, beforeSeq: state.cursor }).then(
        (page) => {
          if (tag !== request) return;
          const known = new Set(store.getState().results.map((item) => item.messageId));
          const fresh = page.items.filter((item) => !known.has(item.messageId));
          store.setState({
            loadingMore: false,
            results: [...store.getState().results, ...fresh.sort((a, b) => b.conversationSeq - a.conversationSeq)],
            hasMore: page.hasMore === true,
            cursor: cursorOf(page),
          });
        },
        (error: unknown) => fail(tag, error),
      );
    },
    retry() {
      if (stopped) return;
      cancelTimer();
      run();
    },
    dispose() {
      cancelTimer();
      request += 1;
    },
  };
}
