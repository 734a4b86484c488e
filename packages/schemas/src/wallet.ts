import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

/** GET "/api/wallet/me": the booked balance and what is still owed after a refund was taken back. */
export const walletBalanceSchema = lazySchema(() =>
  z.object({
    balance: z.number(),
    debtOutstanding: z
      .number()
      .nullish()
      .transform((value) => value ?? 0),
  }),
);

export type WalletBalance = z.output<typeof walletBalanceSchema>;
