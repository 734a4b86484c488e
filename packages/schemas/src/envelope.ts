import { z } from 'zod';

/** The response envelope as a record; the HTTP client's own unwrapping is more lenient about `message`. */
export function baseResponseSchema<S extends z.ZodType>(inner: S) {
  return z.object({
    code: z.number(),
    message: z.string(),
    data: inner.nullable(),
  });
}
