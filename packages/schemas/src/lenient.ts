import type { z } from 'zod';

/** Lenient read for realtime events, cached values and single list items: a mismatch yields null. */
export function parseLenient<S extends z.ZodType>(schema: S, value: unknown): z.output<S> | null {
  const result = schema.safeParse(value);
  return result.success ? result.data : null;
}

/** Reads a list item by item, skipping the items that do not match; a non-list reads as empty. */
export function parseLenientList<S extends z.ZodType>(schema: S, value: unknown): z.output<S>[] {
  if (!Array.isArray(value)) return [];
  const items: z.output<S>[] = [];
  for (const item of value) {
    const result = schema.safeParse(item);
    if (result.success) items.push(result.data);
  }
  return items;
}
