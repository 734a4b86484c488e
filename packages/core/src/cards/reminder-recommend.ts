import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';

export const reminderRecommendationAdoptSchema = z
  .object({ adopted: z.boolean(), firstAck: z.boolean() })
  .passthrough();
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

export interface RecommendAdoptionsDeps {
  adopt(conversationId: string, itemId: string): Promise<ReminderRecommendationAdopt>;
  /** The island allows the card's suggestions here (reminder and text, not a cross-region group); else it says why. */
  requireAllowed(conversationId: string): boolean;
  /** A failed call's text (the island's error text when it is one), shown to the person. */
  onError(error: unknown): void;
  /** Sends the suggestion's text as the person's message, with the card's extension. */
  send(conversationId: string, text: string, ext: Record<string, unknown>): void;
}

/**
 * Suggestions of reminder recommendation cards, each taken up once per card: the server hears of it first, then
 * the suggestion's text goes out as the person's message. A second press while one runs, or after it went
 * through, does nothing; a failure leaves the suggestion to be tried again. Kept in memory per account.
 */
export function createRecommendAdoptions(deps: RecommendAdoptionsDeps) {
  const store: StoreApi<RecommendAdoptionsState> = createStore(() => ({ items: {} }));
  let generation = 0;
  const set = (key: string, state: AdoptionState | null) =>
    store.setState((s) => {
      const items = { ...s.items };
      if (state) items[key] = state;
      else delete items[key];
      return { items };
    });

  async function adopt(conversationId: string, messageId: string, itemId: string, text: string): Promise<AdoptOutcome> {
    const key = adoptionKey(conversationId, messageId, itemId);
    if (store.getState().items[key]) return 'busy';
    if (!deps.requireAllowed(conversationId)) return 'refused';
    const started = generation;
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
    deps.send(conversationId, text, cardItemEntryExt('reminderRecommend', messageId, itemId));
    return 'adopted';
  }

  return {
    store,
    adopt,
    reset() {
      generation += 1;
      store.setState({ items: {} });
    },
  };
}

export type RecommendAdoptions = ReturnType<typeof createRecommendAdoptions>;
