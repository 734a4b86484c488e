import { CARD_CATALOG_VERSION, lazySchema } from '@lurq/schemas';
import { z } from 'zod';
import { cardTreeHasMessageBody, resolveCardTree, type CardResolveOptions } from './card-tree.ts';
import { checkTemplateForm, checkTemplateStatically } from './card-template.ts';
import type { CardResolution } from './card-types.ts';
import { isPlainObject } from './card-values.ts';

export const CARD_SCHEMA_V2 = 'lurq.card.v2';

/** A card the server filled in: template, data and what it depends on. */
export const fullAttachedCardSchema = lazySchema(() =>
  z.object({
    schema: z.literal(CARD_SCHEMA_V2),
    renderer: z.string().min(1),
    template: z.record(z.string(), z.unknown()),
    deps: z.array(z.string()).default([]),
    data: z.record(z.string(), z.unknown()),
    validUntil: z.iso.datetime({ offset: true }).nullish(),
    shareSummary: z.string().optional().catch(undefined),
  }),
);

export const hiddenAttachedCardSchema = lazySchema(() => z.object({ hidden: z.literal(true) }).strict());

/** The server wants the client to fetch the state; other fields of a full card may ride along. */
export const deferredAttachedCardSchema = lazySchema(() =>
  z.looseObject({
    data: z.null(),
    layout: z.object({ noteRow: z.boolean().optional() }).optional().catch(undefined),
    deps: z.array(z.string()).optional().catch(undefined),
  }),
);

export const attachedCardSchema = lazySchema(() =>
  z.union([hiddenAttachedCardSchema, fullAttachedCardSchema, deferredAttachedCardSchema]),
);

export type FullAttachedCard = z.output<typeof fullAttachedCardSchema>;
export type AttachedCard = z.output<typeof attachedCardSchema>;

export const isHiddenCard = (card: AttachedCard): card is { hidden: true } => 'hidden' in card && card.hidden === true;
export const isDeferredCard = (card: AttachedCard): boolean => !isHiddenCard(card) && card.data === null;

const onlyKeys = (value: Record<string, unknown>, keys: string[]) =>
  Object.keys(value).length === keys.length && keys.every((key) => key in value);

function resolveDeferred(card: Record<string, unknown>, catalog: number, options: CardResolveOptions): CardResolution {
  const template = card.template;
  if (!isPlainObject(template)) return { ok: false, reason: 'invalid_card' };
  const staticFailure = checkTemplateStatically(template.root);
  if (staticFailure) return { ok: false, reason: staticFailure };
  if (!fullAttachedCardSchema.safeParse({ ...card, data: {} }).success) return { ok: false, reason: 'invalid_card' };
  if (typeof template.minCatalog === 'number' && template.minCatalog > catalog) {
    return { ok: false, reason: 'unsupported_catalog' };
  }
  const formFailure = checkTemplateForm(template);
  if (formFailure) return { ok: false, reason: formFailure };
  const shell = template.shell;
  if (!isPlainObject(shell) || shell.style !== 'message') return { ok: true, root: null };
  const skeleton = resolveCardTree(template, {}, catalog, true, options);
  if (skeleton.ok && cardTreeHasMessageBody(skeleton.root)) return skeleton;
  return { ok: true, root: null };
}

/**
 * Turns a message's attached card into the tree to draw: nothing for hidden and bare deferred cards, a skeleton
 * for a deferred message-style card that holds the message's own text, the resolved tree otherwise. Never throws.
 */
export function resolveAttachedCard(
  card: unknown,
  catalog: number = CARD_CATALOG_VERSION,
  options: CardResolveOptions = {},
): CardResolution {
  if (!isPlainObject(card)) return { ok: false, reason: 'invalid_card' };
  if ('renderer' in card && card.renderer !== 'dsl') return { ok: false, reason: 'unsupported_renderer' };
  if (card.hidden === true && onlyKeys(card, ['hidden'])) return { ok: true, root: null };
  if (card.data === null && onlyKeys(card, 'layout' in card ? ['data', 'layout'] : ['data'])) {
    return { ok: true, root: null };
  }
  if (card.data === null) return resolveDeferred(card, catalog, options);
  const resolution = resolveCardTree(card.template, card.data, catalog, false, options);
  if (!resolution.ok) return resolution;
  return fullAttachedCardSchema.safeParse(card).success ? resolution : { ok: false, reason: 'invalid_card' };
}
