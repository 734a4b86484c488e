import { z } from 'zod';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { lazySchema } from '@lurq/schemas';

export const QUICK_BAR_MAX_PINS = 5;
export const QUICK_BAR_FEATURE_IDS = ['divination', 'reminder', 'private', 'nbti'] as const;
export const QUICK_BAR_REQUEST_TIMEOUT_MS = 10_000;
export const QUICK_BAR_DEFAULT_CHAT_LIMIT = 200;

const FEATURE_ID = /^[a-z][a-z0-9_]{0,31}$/;
const APP_ID = /^app:[a-z0-9][a-z0-9-]{1,63}$/;
export const QUICK_BAR_CONVERSATION_ID = /^[A-Za-z0-9_-]{1,64}$/;

export const quickBarIdSchema = lazySchema(() => z.string().refine((id) => FEATURE_ID.test(id) || APP_ID.test(id)));
export const isQuickBarId = (id: unknown): id is string => quickBarIdSchema.safeParse(id).success;

/** A list of ids as the server gives it: invalid ids and repeats dropped; null means never configured. */
const pinnedListSchema = lazySchema(() =>
  z
    .array(z.unknown())
    .nullish()
    .transform((list) => (list ? [...new Set(list.filter(isQuickBarId))] : null)),
);

export const quickBarChatRecordSchema = lazySchema(() =>
  z
    .object({
      conversationId: z.string().regex(QUICK_BAR_CONVERSATION_ID),
      v: z.number(),
      pinned: pinnedListSchema,
      etag: z
        .string()
        .nullish()
        .transform((v) => v ?? null),
    })
    .passthrough(),
);

export const quickBarRecordSchema = lazySchema(() =>
  z
    .object({
      v: z.number(),
      pinned: pinnedListSchema,
      etag: z
        .string()
        .nullish()
        .transform((v) => v ?? null),
      chats: z
        .array(z.unknown())
        .optional()
        .transform((list) =>
          list?.flatMap((item) => {
            const parsed = quickBarChatRecordSchema.safeParse(item);
            return parsed.success ? [parsed.data] : [];
          }),
        ),
      chatLimit: z.number().int().positive().optional(),
    })
    .passthrough(),
);

export type QuickBarRecord = z.output<typeof quickBarRecordSchema>;
export type QuickBarChatRecord = z.output<typeof quickBarChatRecordSchema>;
export type QuickBarProtocol = 'v5' | 'v4.1';

export const quickBarWriteSchema = lazySchema(() => z.array(quickBarIdSchema).max(QUICK_BAR_MAX_PINS));

/** The pins a new bar starts with. */
export function defaultQuickBarItems(divinationEntry: string | null | undefined): string[] {
  return divinationEntry === 'plusPanel' ? ['reminder'] : ['divination', 'reminder'];
}

export type QuickBarErrorKind = 'transport' | 'unsupported' | 'forbidden' | 'conflict' | 'validation' | 'precondition';

export const QUICK_BAR_CODE = { conflict: 409, validation: 400, precondition: 428, forbidden: 403, unsupported: 404 };

export function quickBarApiErrorKind(error: unknown): QuickBarErrorKind {
  if (!(error instanceof ApiResponseError)) return 'transport';
  if (error.httpStatus === 404) return 'unsupported';
  if (error.httpStatus === 403) return 'forbidden';
  switch (error.code) {
    case QUICK_BAR_CODE.conflict:
      return 'conflict';
    case QUICK_BAR_CODE.validation:
      return 'validation';
    case QUICK_BAR_CODE.precondition:
      return 'precondition';
    case QUICK_BAR_CODE.forbidden:
      return 'forbidden';
    case QUICK_BAR_CODE.unsupported:
      return 'unsupported';
    default:
      return 'transport';
  }
}

export type QuickBarIntent =
  | { type: 'pin'; item: string }
  | { type: 'unpin'; item: string }
  | { type: 'reset' }
  | { type: 'undo'; items: readonly string[] }
  | { type: 'reorder'; items: readonly string[] };

export type QuickBarOutcomeKind = 'ok' | 'limit' | 'conflict' | 'failed';

/** The set an intent makes of the current one, and whether it may be written. */
export function applyQuickBarIntent(
  pinned: readonly string[],
  intent: QuickBarIntent,
  divinationEntry: string | null | undefined,
): { pinned: string[]; outcome: QuickBarOutcomeKind } {
  let next: string[];
  switch (intent.type) {
    case 'pin':
      if (!isQuickBarId(intent.item)) return { pinned: [...pinned], outcome: 'failed' };
      if (pinned.includes(intent.item)) return { pinned: [...pinned], outcome: 'ok' };
      if (pinned.length >= QUICK_BAR_MAX_PINS) return { pinned: [...pinned], outcome: 'limit' };
      next = [...pinned, intent.item];
      break;
    case 'unpin':
      next = pinned.filter((item) => item !== intent.item);
      break;
    case 'reset':
      next = defaultQuickBarItems(divinationEntry);
      break;
    case 'undo':
      next = [...intent.items];
      break;
    case 'reorder': {
      const same =
        intent.items.length === pinned.length &&
        new Set(intent.items).size === intent.items.length &&
        intent.items.every((item) => pinned.includes(item));
      if (!same) return { pinned: [...pinned], outcome: 'conflict' };
      next = [...intent.items];
      break;
    }
  }
  return quickBarWriteSchema.safeParse(next).success
    ? { pinned: next, outcome: 'ok' }
    : { pinned: [...pinned], outcome: 'failed' };
}

export const samePins = (a: readonly string[] | null, b: readonly string[] | null) =>
  !!a && !!b && a.length === b.length && a.every((item, index) => item === b[index]);
