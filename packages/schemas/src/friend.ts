import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

/** Answer of a friend request; the server may accept at once (`acceptMode` "AUTO"). */
export const friendCreateOutcomeSchema = lazySchema(() =>
  z.object({
    requestId: z.number().nullish(),
    status: z.string().nullish(),
    expiresAt: z.string().nullish(),
    duplicate: z.boolean().nullish(),
    spaceNo: z.string().nullish(),
    conversationId: z.string().nullish(),
    acceptMode: z.string().nullish(),
    inviteState: z.string().nullish(),
  }),
);

export const friendAcceptOutcomeSchema = lazySchema(() =>
  z.object({ spaceNo: z.string(), conversationId: z.string() }),
);

export const dockReportOutcomeSchema = lazySchema(() => z.object({ reportId: z.union([z.string(), z.number()]) }));

export type FriendCreateOutcome = z.output<typeof friendCreateOutcomeSchema>;
export type FriendAcceptOutcome = z.output<typeof friendAcceptOutcomeSchema>;
