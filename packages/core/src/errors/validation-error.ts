import type { SINGLE_PARSE } from '@lurq/schemas';
import type { z } from 'zod';

export interface ValidationIssue {
  path: string;
  message: string;
}

/** A reply or stored value that does not match its schema. */
export class ValidationError extends Error {
  override readonly name = 'ValidationError';
  readonly code = 'validation_failed';
  readonly issues: ValidationIssue[];

  constructor(issues: ValidationIssue[]) {
    super(`Validation failed: ${issues.map((i) => `${i.path || '(root)'}: ${i.message}`).join('; ')}`);
    this.issues = issues;
  }
}

/** Strict read for API replies: a mismatch throws `ValidationError` listing the failing paths. */
export function parseStrict<S extends z.ZodType>(
  schema: S,
  value: unknown,
  options?: typeof SINGLE_PARSE,
): z.output<S> {
  const result = schema.safeParse(value, options);
  if (result.success) return result.data;
  throw new ValidationError(
    result.error.issues.map((issue) => ({ path: issue.path.map(String).join('.'), message: issue.message })),
  );
}
