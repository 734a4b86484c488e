import type { ImMessage } from '@lurq/schemas';

export function stripObjectReplacementChars(text: string): string {
  return text.replace(/\uFFFC/g, '');
}

export interface EnterKeyEvent {
  key: string;
  shiftKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
  isComposing?: boolean;
  keyCode?: number;
}

/**
 * Enter alone sends; with Shift (or another modifier) it does not, and nothing sends while an input method
 * composes (some report that only through key code 229).
 */
export function isPlainEnterToSend(event: EnterKeyEvent): boolean {
  return (
    event.key === 'Enter' &&
    !event.shiftKey &&
    !event.ctrlKey &&
    !event.altKey &&
    !event.metaKey &&
    !event.isComposing &&
    event.keyCode !== 229
  );
}

const MARKDOWN_PATTERNS: readonly RegExp[] = [
  /^\s*(```|~~~)/m,
  /^\s{0,3}#{1,6}\s+\S/m,
  /^\s*([-*+]|\d+\.)\s+\S/m,
  /^\s*>\s?\S/m,
  /^\s{0,3}([-*_])(\s*\1){2,}\s*$/m,
  /\[[^\]\n]+\]\([^)\s]+\)/,
  /`[^`\n]+`/,
  /\*\*[^*\n]+\*\*/,
  /__[^_\n]+__/,
  /~~[^~\n]+~~/,
  /(^|\s)[*_][^*_\s][^*_\n]*[*_](?=\s|$)/m,
  /^\s*\|.*\|\s*\n\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$/m,
];

export function looksLikeMarkdown(text: string): boolean {
  if (!text.trim()) return false;
  return MARKDOWN_PATTERNS.some((pattern) => pattern.test(text));
}

/** The text of a message: a card's fallback or the payload's text, else the server's preview, else "". */
export function messageText(message: Pick<ImMessage, 'messageType' | 'displayPayload' | 'displayTextPreview'>): string {
  const payload = message.displayPayload ?? null;
  const field = message.messageType === 'CARD' ? 'fallbackText' : 'text';
  const value = payload?.[field];
  if (typeof value === 'string' && value !== '') return value;
  return message.displayTextPreview ?? '';
}
