import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { perAccountKey } from '../storage/storage-keys.ts';
import { lazySchema } from '@lurq/schemas';

export const reminderRecommendationAdoptSchema = lazySchema(() =>
  z.object({ adopted: z.boolean(), firstAck: z.boolean() }).passthrough(),
);
export type ReminderRecommendationAdopt = z.infer<typeof reminderRecommendationAdoptSchema>;

const recommendationPath = (conversationId: string) =>
  `/api/im/conversations/${encodeURIComponent(conversationId)}/reminder-recommendation`;

/** Tells the server the person took up one suggestion of a reminder recommendation card. */
export async function callAdoptReminderRecommendation(
  http: HttpClient,
  conversationId: string,
  itemId: string,
): Promise<ReminderRecommendationAdopt> {
  const path = `${recommendationPath(conversationId)}/items/${encodeURIComponent(itemId)}/adopt`;
  return parseStrict(reminderRecommendationAdoptSchema, await http.post(path, {}));
}

/** The message extension that tells the agent a text came from a card's item. */
export function cardItemEntryExt(
  variant: 'reminderRecommend' | 'outreachChoiceList',
  messageId: string,
  itemId: string,
): Record<string, unknown> {
  const reminderEntry =
    variant === 'reminderRecommend'
      ? { v: 1, entry: 'recommend_card', mode: 'suggestion', cardMessageId: messageId, itemId }
      : { v: 1, entry: 'outreach_card', mode: 'preset', presetId: itemId, version: 'legacy' };
  return { attributes: { reminderEntry } };
}

export type AdoptionState = 'adopting' | 'adopted';

export interface RecommendAdoptionsState {
  /** By `adoptionKey` (conversation, message and item). */
  items: Readonly<Record<string, AdoptionState>>;
}

export const adoptionKey = (conversationId: string, messageId: string, itemId: string) =>
  `${conversationId}|${messageId}|${itemId}`;

export type AdoptOutcome = 'adopted' | 'busy' | 'refused' | 'failed';

/** Where the suggestions an account took up are kept (per account), so a card offers each once even after a restart. */
export const RECOMMEND_ADOPTIONS_KEY = 'lurq.reminderRecommend.adopted.v1';
/** The newest ones kept; older cards are long out of sight. */
export const MAX_KEPT_ADOPTIONS = 500;

const keptSchema = lazySchema(() => z.array(z.string()).catch([]));

export interface RecommendAdoptionsDeps {
  adopt(conversationId: string, itemId: string): Promise<ReminderRecommendationAdopt>;
  /** The island allows the card's suggestions here (reminder and text, not a cross-region group); else it says why. */
  requireAllowed(conversationId: string): boolean;
  /** A failed call's text (the island's error text when it is one), shown to the person. */
  onError(error: unknown): void;
  /** Sends the suggestion's text as the person's message, with the card's extension. */
  send(conversationId: string, text: string, ext: Record<string, unknown>): void;
  storage?: KeyValueStorage;
  userNo?(): string | null;
}

/**
 * Suggestions of reminder recommendation cards, each taken up once per card: the server hears of it first, then
 * the suggestion's text goes out as the person's message. A second press while one runs, or after it went
 * through, does nothing; a failure leaves the suggestion to be tried again. Kept in memory per account.
 */
export function createRecommendAdoptions(deps: RecommendAdoptionsDeps) {
  const store: StoreApi<RecommendAdoptionsState> = createStore(() => ({ items: {} }));
  let generation = 0;
  let loaded: Promise<void> | null = null;
  let writes: Promise<unknown> = Promise.resolve();
  const keyOf = () => perAccountKey(RECOMMEND_ADOPTIONS_KEY, deps.userNo?.() ?? null);

  /** Reads the account's kept adoptions once (unreadable storage reads as none). */
  function ensureLoaded(): Promise<void> {
    if (!deps.storage) return Promise.resolve();
    const storage = deps.storage;
    const started = generation;
    loaded ??= storage
      .getItem(keyOf())
      .then((raw) => (raw ? keptSchema.parse(JSON.parse(raw)) : []))
      .catch(() => [] as string[])
      .then((kept) => {
        if (started !== generation) return;
        store.setState((s) => ({
          items: { ...Object.fromEntries(kept.map((key) => [key, 'adopted' as const])), ...s.items },
        }));
      });
    return loaded;
  }

  function keep() {
    const storage = deps.storage;
    if (!storage) return;
    const key = keyOf();
    const kept = Object.entries(store.getState().items)
      .filter(([, state]) => state === 'adopted')
      .map(([id]) => id)
      .slice(-MAX_KEPT_ADOPTIONS);
    writes = writes.then(() => storage.setItem(key, JSON.stringify(kept))).catch(() => undefined);
  }

  const set = (key: string, state: AdoptionState | null) =>
    store.setState((s) => {
      const items = { ...s.items };
      if (state) items[key] = state;
      else delete items[key];
      return { items };
    });

  async function adopt(conversationId: string, messageId: string, itemId: string, text: string): Promise<AdoptOutcome> {
    const key = adoptionKey(conversationId, messageId, itemId);
    const started = generation;
    await ensureLoaded();
    if (started !== generation) return 'failed';
    if (store.getState().items[key]) return 'busy';
    if (!deps.requireAllowed(conversationId)) return 'refused';
    set(key, 'adopting');
    try {
      await deps.adopt(conversationId, itemId);
    } catch (error) {
      if (started !== generation) return 'failed';
      set(key, null);
      deps.onError(error);
      return 'failed';
    }
    if (started !== generation) return 'failed';
    set(key, 'adopted');
    keep();
    deps.send(conversationId, text, cardItemEntryExt('reminderRecommend', messageId, itemId));
    return 'adopted';
  }

  return {
    store,
    adopt,
    ensureLoaded,
    reset() {
      generation += 1;
      loaded = null;
      store.setState({ items: {} });
    },
  };
}

export type RecommendAdoptions = ReturnType<typeof createRecommendAdoptions>;
