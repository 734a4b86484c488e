import { z } from 'zod';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { perAccountKey } from '../storage/storage-keys.ts';
import type { CardAction } from './card-actions.ts';
import { lazySchema } from '@lurq/schemas';

/** How long a cross-region write may be retried under the id of its first attempt. */
export const REMINDER_WRITE_RETENTION_MS = 8 * 24 * 60 * 60 * 1000;
export const CARD_OP_IDS_KEY = '@lurq/card_op_ids_v1';

const recordSchema = lazySchema(() =>
  z.object({
    opId: z.string().min(1),
    messageId: z.string(),
    args: z.string(),
    createdAt: z.number(),
  }),
);
const recordsSchema = lazySchema(() => z.record(z.string(), recordSchema));
type OpRecord = z.output<typeof recordSchema>;

export type CardActionOutcome = 'success' | 'failed' | 'read_only' | 'unknown' | 'cancelled';

export interface CardOpRequest {
  /** Writes on the other region's servers are recognised on retry by their operation id. */
  crossRegion: boolean;
  /** The API base and account the write goes to. */
  scope: string;
  conversationId: string;
  messageId: string;
  action: CardAction;
}

export interface CardOpIds {
  /** The id of this attempt: a fresh UUID, or the id of an unsettled earlier attempt at the same write. */
  take(request: CardOpRequest): Promise<string>;
  /** An answer that settles the write forgets its id; "unknown" and "cancelled" keep it for the retry. */
  settle(request: CardOpRequest, outcome: CardActionOutcome): Promise<void>;
}

export interface CardOpIdsDeps {
  storage: KeyValueStorage;
  currentUserNo: () => string | null;
  uuid: () => string;
  now?: () => number;
}

const target = (request: CardOpRequest) =>
  request.action.type === 'reminder.setStatus' ? `task:${request.action.args.taskId}` : `message:${request.messageId}`;

const recordKey = (request: CardOpRequest) =>
  JSON.stringify([request.scope, request.conversationId, request.action.type, target(request)]);

/** Arguments written with sorted keys, so the same arguments always compare equal. */
function argsText(args: Record<string, unknown>): string {
  return JSON.stringify(Object.fromEntries(Object.entries(args).sort(([a], [b]) => a.localeCompare(b))));
}

export function createCardOpIds(deps: CardOpIdsDeps): CardOpIds {
  const now = deps.now ?? Date.now;
  // One read-modify-write after another, so two actions never overwrite each other's record.
  let queue: Promise<unknown> = Promise.resolve();
  const serial = <T>(work: () => Promise<T>): Promise<T> => {
    const next = queue.then(work, work);
    queue = next.catch(() => undefined);
    return next;
  };

  const storageKey = () => perAccountKey(CARD_OP_IDS_KEY, deps.currentUserNo());

  async function load(key: string): Promise<Record<string, OpRecord>> {
    const raw = await deps.storage.getItem(key);
    if (!raw) return {};
    try {
      const parsed = recordsSchema.safeParse(JSON.parse(raw));
      return parsed.success ? parsed.data : {};
    } catch {
      return {};
    }
  }

  async function save(key: string, records: Record<string, OpRecord>): Promise<void> {
    const at = now();
    const live = Object.entries(records).filter(([, r]) => at - r.createdAt < REMINDER_WRITE_RETENTION_MS);
    if (live.length === 0) await deps.storage.removeItem(key);
    else await deps.storage.setItem(key, JSON.stringify(Object.fromEntries(live)));
  }

  return {
    take(request) {
      if (!request.crossRegion) return Promise.resolve(deps.uuid());
      return serial(async () => {
        const key = storageKey();
        const records = await load(key);
        const id = recordKey(request);
        const args = argsText(request.action.args);
        const existing = records[id];
        const reusable =
          existing &&
          existing.messageId === request.messageId &&
          existing.args === args &&
          now() - existing.createdAt < REMINDER_WRITE_RETENTION_MS;
        if (reusable) return existing.opId;
        const opId = deps.uuid();
        records[id] = { opId, messageId: request.messageId, args, createdAt: now() };
        await save(key, records);
        return opId;
      });
    },
    settle(request, outcome) {
      if (!request.crossRegion || outcome === 'unknown' || outcome === 'cancelled') return Promise.resolve();
      return serial(async () => {
        const key = storageKey();
        const records = await load(key);
        delete records[recordKey(request)];
        await save(key, records);
      });
    },
  };
}
