import {
  attachedCardSchema,
  isDeferredCard,
  isHiddenCard,
  type AttachedCard,
  type FullAttachedCard,
} from './attached-card.ts';
import type { CardAction } from './card-actions.ts';

export interface CardOperation {
  opId: string;
  action: CardAction;
  headline?: string;
}

export interface CardEntry {
  applied: { seq: number; card: AttachedCard } | null;
  barrierSeq: number;
  inv: number;
  fetchedInv: number;
  optimistic: CardOperation[];
  deps: string[];
  lastValidatedAt: number | null;
  validUntil: number | null;
  inflight: { seq: number; invAtStart: number } | null;
  readError: boolean;
  expiredSeq: number | null;
}

export interface ConversationCardState {
  disabled: boolean;
  entries: Record<string, CardEntry>;
}

export const emptyCardState = (): ConversationCardState => ({ disabled: false, entries: {} });

/** A card not yet read is stale from the start, so the first sight of it fetches it. */
export const newCardEntry = (): CardEntry => ({
  applied: null,
  barrierSeq: 0,
  inv: 1,
  fetchedInv: 0,
  optimistic: [],
  deps: [],
  lastValidatedAt: null,
  validUntil: null,
  inflight: null,
  readError: false,
  expiredSeq: null,
});

export const isCardStale = (entry: CardEntry) => entry.inv > entry.fetchedInv;
export const invalidateCard = (entry: CardEntry): CardEntry => ({ ...entry, inv: entry.inv + 1 });

function parseValidUntil(card: AttachedCard): number | null {
  if (isHiddenCard(card) || !('validUntil' in card) || typeof card.validUntil !== 'string') return null;
  const at = Date.parse(card.validUntil);
  return Number.isFinite(at) ? at : null;
}

/**
 * Applies a card from a read or an action answer. Nothing older than what is shown, or than the last action's
 * answer, replaces it; a deferred card only tells what it depends on while nothing is shown yet.
 */
export function mergeCardState(
  entry: CardEntry,
  raw: unknown,
  at: { seq: number; invAtStart: number },
  now: number,
  kind: 'read' | 'action' = 'read',
): CardEntry {
  if (at.seq <= (entry.applied?.seq ?? 0) || at.seq <= entry.barrierSeq) return entry;
  const parsed = attachedCardSchema.safeParse(raw);
  if (!parsed.success) return entry;
  const card = parsed.data;
  if (isDeferredCard(card)) {
    const deps = (card as { deps?: string[] }).deps;
    return entry.applied === null && deps ? { ...entry, deps } : entry;
  }
  return {
    ...entry,
    applied: { seq: at.seq, card },
    barrierSeq: kind === 'action' ? at.seq : entry.barrierSeq,
    fetchedInv: Math.max(entry.fetchedInv, at.invAtStart),
    deps: isHiddenCard(card) ? entry.deps : (card as FullAttachedCard).deps,
    lastValidatedAt: now,
    validUntil: parseValidUntil(card),
    readError: false,
    expiredSeq: null,
  };
}

/** A shown card past its `validUntil` is invalidated once for the sequence that brought it. */
export function expireCard(entry: CardEntry, now: number): CardEntry {
  const applied = entry.applied;
  if (!applied || entry.validUntil === null || entry.validUntil > now || entry.expiredSeq === applied.seq) return entry;
  return { ...invalidateCard(entry), expiredSeq: applied.seq };
}

export const removeCardOperation = (entry: CardEntry, opId: string): CardEntry => ({
  ...entry,
  optimistic: entry.optimistic.filter((op) => op.opId !== opId),
});

function overlay(card: FullAttachedCard, op: CardOperation): FullAttachedCard {
  const data: Record<string, unknown> = { ...card.data };
  const { action } = op;
  if (action.type === 'app.update') {
    const patch = (record: unknown) =>
      record && typeof record === 'object' && (record as { _id?: unknown })._id === action.args.id
        ? { ...record, [action.args.field]: action.args.value }
        : record;
    if ('record' in data) data.record = patch(data.record);
    if (Array.isArray(data.records)) data.records = data.records.map(patch);
    return { ...card, data };
  }
  if (action.type === 'fire.ack') {
    Object.assign(data, {
      acknowledged: true,
      octoState: 'done',
      canAck: false,
      hint: typeof data.ackHint === 'string' ? data.ackHint : '',
      headline: op.headline ?? data.headline,
    });
    const message = (card.template.shell as { style?: unknown } | undefined)?.style === 'message';
    if (message) data.folded = true;
    const shell = { ...(card.template.shell as object), collapsedByDefault: message };
    return { ...card, data, template: card.template.shell ? { ...card.template, shell } : card.template };
  }
  if (action.type === 'reminder.setStatus' && data.taskId === action.args.taskId) {
    data.on = action.args.status === 'ACTIVE';
    data.toggleStatus = action.args.status === 'ACTIVE' ? 'PAUSED' : 'ACTIVE';
    return { ...card, data };
  }
  return card;
}

/** The card as shown: the applied one with every unanswered action laid over it, in order. */
export function displayedCard(entry: CardEntry): AttachedCard | null {
  const card = entry.applied?.card ?? null;
  if (!card || isHiddenCard(card) || isDeferredCard(card)) return card;
  return entry.optimistic.reduce(overlay, card as FullAttachedCard);
}
