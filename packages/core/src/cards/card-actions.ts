import { z } from 'zod';
import { lazySchema } from '@lurq/schemas';

const positiveSafeInt = lazySchema(() => z.number().int().positive().max(Number.MAX_SAFE_INTEGER));
const nonEmpty = lazySchema(() => z.string().min(1));
const noArgs = lazySchema(() => z.object({}).strict());

const APP_KEY = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;

const action = <T extends string, A extends z.ZodType>(type: T, args: A) =>
  z.object({ type: z.literal(type), args }).strict();

/** Every action a card may carry, fully resolved: no references left, no fields beyond `type` and `args`. */
export const cardActionSchema = lazySchema(() =>
  z.discriminatedUnion('type', [
    action('reminder.setStatus', z.object({ taskId: positiveSafeInt, status: z.enum(['ACTIVE', 'PAUSED']) }).strict()),
    action('reminder.openDetail', z.object({ originConversationId: nonEmpty, taskId: positiveSafeInt }).strict()),
    action('reminder.edit', z.object({ originConversationId: nonEmpty, taskId: positiveSafeInt }).strict()),
    action('reminder.openManage', z.object({ conversationId: nonEmpty }).strict()),
    action('reminder.openPresets', noArgs),
    action('reminder.openCreate', noArgs),
    action('fire.ack', noArgs),
    action('fire.setStatus', z.object({ status: nonEmpty }).strict()),
    action(
      'app.open',
      z.object({ appKey: z.string().regex(APP_KEY), route: z.string().max(1024).optional() }).strict(),
    ),
    action(
      'app.update',
      z
        .object({
          id: z.string().min(1).max(128),
          field: nonEmpty,
          value: z.union([z.string(), z.number().finite(), z.boolean(), z.null()]),
        })
        .strict(),
    ),
    action('app.delete', z.object({ id: z.string().min(1).max(128) }).strict()),
    action(
      'moment.open',
      z.object({ userNo: z.string().min(1).max(64), focusMomentId: z.string().min(1).max(64) }).strict(),
    ),
  ]),
);

export type CardAction = z.output<typeof cardActionSchema>;
export type CardActionType = CardAction['type'];

let actionTypes: ReadonlySet<string> | undefined;

/** Whether `type` names an action of the schema; the schema is built on the first question, not at load. */
export function isCardActionType(type: string): boolean {
  actionTypes ??= new Set(cardActionSchema.options.map((o) => o.shape.type.value));
  return actionTypes.has(type);
}

/** Decides whether this screen can carry out an action; a refused one loses its press, switch or button. */
export type CardActionFilter = (action: CardAction) => boolean;
