import type { z } from 'zod';

/**
 * Parse options for a value read once per start on the way to the first screen (the stored session, the token
 * refresh's answer, the records the stores read back at sign-in). On an object schema's first parse the validation
 * library compiles a fast path for it, which pays back only over many parses; a single parse goes without it, and
 * the schema's next parse compiles it.
 */
export const SINGLE_PARSE: { readonly jitless: true } = { jitless: true };

/** Lenient read for realtime events, cached values and single list items: a mismatch yields null. */
export function parseLenient<S extends z.ZodType>(schema: S, value: unknown): z.output<S> | null {
  const result = schema.safeParse(value);
  return result.success ? result.data : null;
}

/** Reads a list item by item, skipping the items that do not match; a non-list reads as empty. */
export function parseLenientList<S extends z.ZodType>(
  schema: S,
  value: unknown,
  options?: typeof SINGLE_PARSE,
): z.output<S>[] {
  if (!Array.isArray(value)) return [];
  const items: z.output<S>[] = [];
  for (const item of value) {
    const result = schema.safeParse(item, options);
    if (result.success) items.push(result.data);
  }
  return items;
}
