import type { UserCard } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { HttpClient } from '../http/http-types.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { perAccountKey } from '../storage/storage-keys.ts';
import { callCardGet } from './card-api.ts';

export const CARD_GUIDE_SEEN_KEY = '@lurq/card_guide_seen_v1';

export interface CardState {
  card: UserCard | null;
  /** Suggestions not yet seen, from the last card answer. */
  newCount: number;
  cardError: unknown;
  /** Whether the own card's setup guide was seen; null until read. */
  guideSeen: boolean | null;
  /** The card, else the running load, else a new one; a failure keeps the previous card and sets `cardError`. */
  ensureCard(): Promise<UserCard>;
  /** Loads again, joining a load in flight. */
  refreshCard(): Promise<UserCard>;
  ensureGuideSeen(): Promise<boolean>;
  markGuideSeen(): Promise<void>;
  invalidate(): void;
  reset(): void;
}

export type CardStore = StoreApi<CardState>;

export interface CardStoreDeps {
  httpClient: HttpClient;
  storage: KeyValueStorage;
  currentUserNo(): string | null;
  /** API base and user: a load answered for another context is dropped. */
  currentContextKey(): string;
}

const initial = { card: null, newCount: 0, cardError: null, guideSeen: null };

/** `useCardStore`, read side: the own profile card and whether its setup guide was seen. */
export function createCardStore(deps: CardStoreDeps): CardStore {
  let inflight: { context: string; promise: Promise<UserCard> } | null = null;
  let generation = 0;

  return createStore<CardState>()((set, get) => {
    const load = (): Promise<UserCard> => {
      const context = deps.currentContextKey();
      if (inflight && inflight.context === context) return inflight.promise;
      const started = generation;
      const current = () => generation === started && deps.currentContextKey() === context;
      const promise = callCardGet(deps.httpClient, { isContextCurrent: current }).then(
        (card) => {
          if (current()) set({ card, newCount: card.newCount, cardError: null });
          return card;
        },
        (error: unknown) => {
          if (current()) set({ cardError: error });
          throw error;
        },
      );
      const entry = { context, promise };
      inflight = entry;
      const clear = () => {
        if (inflight === entry) inflight = null;
      };
      promise.then(clear, clear);
      return promise;
    };

    return {
      ...initial,

      ensureCard() {
        const { card } = get();
        return card ? Promise.resolve(card) : load();
      },

      refreshCard: load,

      async ensureGuideSeen() {
        const known = get().guideSeen;
        if (known !== null) return known;
        const started = generation;
        const stored = await deps.storage.getItem(perAccountKey(CARD_GUIDE_SEEN_KEY, deps.currentUserNo()));
        // The storage reports a failed read as absent data, the same as a guide never seen.
        const seen = stored === '1';
        if (generation === started) set({ guideSeen: seen });
        return seen;
      },

      async markGuideSeen() {
        set({ guideSeen: true });
        await deps.storage.setItem(perAccountKey(CARD_GUIDE_SEEN_KEY, deps.currentUserNo()), '1');
      },

      invalidate() {
        generation += 1;
        inflight = null;
        set({ ...initial });
      },

      reset() {
        get().invalidate();
      },
    };
  });
}
