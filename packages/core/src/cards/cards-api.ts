import { z } from 'zod';
import type { HttpClient } from '../http/http-types.ts';
import { cardActionSchema, type CardAction } from './card-actions.ts';
import { fullAttachedCardSchema, hiddenAttachedCardSchema, type AttachedCard } from './attached-card.ts';
import { lazySchema } from '@lurq/schemas';

export const CARD_REQUEST_TIMEOUT_MS = 15_000;
export const MAX_CARD_STATE_IDS = 20;

export const CARD_ACTION_CODES = [
  'not_found',
  'not_allowed',
  'expired',
  'rate_limited',
  'cards_disabled',
  'read_only',
] as const;
export type CardActionCode = (typeof CARD_ACTION_CODES)[number];

const stateRequestSchema = lazySchema(() =>
  z.object({ messageIds: z.array(z.string().min(1)).min(1).max(MAX_CARD_STATE_IDS) }),
);
const stateItemSchema = lazySchema(() =>
  z.object({
    messageId: z.string().min(1),
    attachedCard: z.union([hiddenAttachedCardSchema, fullAttachedCardSchema]),
  }),
);
const stateResponseSchema = lazySchema(() =>
  z.union([z.object({ code: z.literal('cards_disabled') }), z.object({ cards: z.array(z.unknown()) })]),
);
const actionRequestSchema = lazySchema(() => z.intersection(cardActionSchema, z.object({ opId: z.uuid() })));
const actionResponseSchema = lazySchema(() =>
  z.union([
    z.object({ ok: z.literal(true), attachedCard: z.union([hiddenAttachedCardSchema, fullAttachedCardSchema]) }),
    z.object({ code: z.enum(CARD_ACTION_CODES) }),
  ]),
);

export type CardStateAnswer =
  { disabled: true } | { disabled: false; cards: { messageId: string; attachedCard: AttachedCard }[] };
export type CardActionAnswer = { ok: true; attachedCard: AttachedCard } | { ok: false; code: CardActionCode };

export interface CardsApi {
  fetchState(conversationId: string, messageIds: readonly string[], signal?: AbortSignal): Promise<CardStateAnswer>;
  act(
    conversationId: string,
    messageId: string,
    action: CardAction & { opId: string },
    signal?: AbortSignal,
  ): Promise<CardActionAnswer>;
}

const cardBase = (conversationId: string) => `/api/im/conversations/${encodeURIComponent(conversationId)}/cards`;

export function createCardsApi(http: HttpClient): CardsApi {
  return {
    async fetchState(conversationId, messageIds, signal) {
      const body = stateRequestSchema.safeParse({ messageIds: [...messageIds] });
      if (!conversationId || !body.success) throw new Error('Invalid card state request');
      const answer = stateResponseSchema.safeParse(
        await http.post(`${cardBase(conversationId)}/state`, { body: body.data, signal }),
      );
      if (!answer.success) throw new Error('Invalid card state response');
      if ('code' in answer.data) return { disabled: true };
      // One broken item costs only that card: the rest of the answer still applies.
      const cards = answer.data.cards.flatMap((item) => {
        const parsed = stateItemSchema.safeParse(item);
        return parsed.success ? [parsed.data] : [];
      });
      return { disabled: false, cards };
    },
    async act(conversationId, messageId, action, signal) {
      const body = actionRequestSchema.safeParse(action);
      if (!conversationId || !messageId || !body.success || action.type === 'moment.open') {
        throw new Error('Invalid card action request');
      }
      const path = `${cardBase(conversationId)}/${encodeURIComponent(messageId)}/actions`;
      // A card write is sent once per attempt: a token refresh must not replay it behind the user's back.
      const raw = await http.post(path, { body: body.data, signal, skipReplayAfterAuthRefresh: true });
      const answer = actionResponseSchema.safeParse(raw);
      if (!answer.success) throw new Error('Invalid card action response');
      return 'code' in answer.data ? { ok: false, code: answer.data.code } : answer.data;
    },
  };
}
