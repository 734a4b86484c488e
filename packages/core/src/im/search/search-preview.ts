import { INLINE_EMOJI_PATTERN } from '../../emoji/inline-emoji.ts';

/** Characters kept in front of the first hit when a preview is cut. */
export const SEARCH_PREVIEW_LEAD = 8;

export interface HighlightSegment {
  text: string;
  hit: boolean;
}

/** Splits a text into runs, the keyword's occurrences (case-insensitive) marked as hits. */
export function highlightSegments(text: string, keyword: string): HighlightSegment[] {
  const needle = keyword.trim().toLowerCase();
  if (!needle) return text ? [{ text, hit: false }] : [];
  const haystack = text.toLowerCase();
  const segments: HighlightSegment[] = [];
  let from = 0;
  for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + needle.length)) {
    if (at > from) segments.push({ text: text.slice(from, at), hit: false });
    segments.push({ text: text.slice(at, at + needle.length), hit: true });
    from = at + needle.length;
  }
  if (from < text.length) segments.push({ text: text.slice(from), hit: false });
  return segments;
}

/** Markdown reduced to the words a reader sees. */
export function markdownToPlainText(text: string): string {
  return text
    .replace(/```[^\n]*\n?/g, '')
    .replace(/!?\[([^\]\n]*)\]\([^)\n]*\)/g, '$1')
    .replace(/^\s{0,3}(#{1,6}\s+|>\s?|[-*+]\s+|\d+\.\s+)/gm, '')
    .replace(/(\*\*|__|~~|`)/g, '')
    .replace(/(^|\W)[*_](\S[^*_\n]*?)[*_](?=\W|$)/g, '$1$2');
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/**
 * The text a search result shows: Markdown as plain text (unless the keyword only occurs in the raw text), cut to
 * start a few characters before the first hit with "…" in front. The cut never splits an inline emoji token or a
 * surrogate pair.
 */
export function searchPreviewText(text: string, keyword: string, markdown = false): string {
  const needle = keyword.trim().toLowerCase();
  let source = text;
  if (markdown) {
    const plain = markdownToPlainText(text);
    if (!needle || plain.toLowerCase().includes(needle)) source = plain;
  }
  const hit = needle ? source.toLowerCase().indexOf(needle) : -1;
  if (hit <= SEARCH_PREVIEW_LEAD) return source;
  let start = hit - SEARCH_PREVIEW_LEAD;
  for (const match of source.matchAll(INLINE_EMOJI_PATTERN)) {
    const end = match.index + match[0].length;
    if (match.index < start && start < end) {
      start = match.index;
      break;
    }
    if (match.index >= start) break;
  }
  if (start > 0 && isLowSurrogate(source.charCodeAt(start))) start -= 1;
  return start > 0 ? `…${source.slice(start)}` : source;
}
