export const ANALYTICS_TEXT_MAX_CHARS = 1000;

/** Cuts a text to 1000 code points (not UTF-16 units) and says whether it was cut. */
export function truncateAnalyticsText(text: string): { text: string; text_length: number; text_truncated: boolean } {
  const points = Array.from(text);
  if (points.length <= ANALYTICS_TEXT_MAX_CHARS) return { text, text_length: points.length, text_truncated: false };
  return { text: points.slice(0, ANALYTICS_TEXT_MAX_CHARS).join(''), text_length: points.length, text_truncated: true };
}

function trimmedText(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  return text ? text : null;
}

export function resolveErrorName(error: unknown): string | null {
  return error && typeof error === 'object' ? trimmedText((error as { name?: unknown }).name) : null;
}

export function unwrapErrorCause(error: unknown): unknown {
  if (error && typeof error === 'object' && 'cause' in error) return (error as { cause: unknown }).cause;
  return error;
}

export function resolveErrorProps(error: unknown): { error_code: string | null; error_message: string | null } {
  if (!error || typeof error !== 'object') return { error_code: null, error_message: trimmedText(error) };
  const { code, message } = error as { code?: unknown; message?: unknown };
  const codeText = typeof code === 'number' && Number.isFinite(code) ? String(code) : trimmedText(code);
  return { error_code: codeText, error_message: trimmedText(message) };
}
