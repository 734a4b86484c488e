import { LinkifyIt } from 'linkify-it';
import { normalizeUrl } from './normalize-url.ts';

/** Link texts longer than this show their first 30 characters, "…" and their last 12. */
export const LINK_DISPLAY_MAX = 48;
const HEAD = 30;
const TAIL = 12;

export interface MessageLink {
  /** Offsets into the text (UTF-16), end exclusive. */
  start: number;
  end: number;
  /** The matched text as written. */
  text: string;
  /** Normalised http(s) address; the only value that may become an href or reach the opener. */
  url: string;
  /** The text to show, shortened when long. */
  display: string;
}

export type TextSegment = { kind: 'text'; text: string } | ({ kind: 'link' } & MessageLink);

let matcher: LinkifyIt | null = null;

// Built on first use and kept: compiling the matcher is costly, and it holds no state between calls.
const linkMatcher = () => (matcher ??= new LinkifyIt({ fuzzyLink: true, fuzzyEmail: false }));

const NON_ASCII_PREFIX = /^[^\p{ASCII}]+/u;

export function truncateLinkText(text: string): string {
  const chars = Array.from(text);
  if (chars.length <= LINK_DISPLAY_MAX) return text;
  return `${chars.slice(0, HEAD).join('')}…${chars.slice(-TAIL).join('')}`;
}

/** Links in a message text, in order; matches that are not http(s) (ftp, mail, scripts) are no links. */
export function findMessageLinks(text: string): MessageLink[] {
  const links: MessageLink[] = [];
  for (const match of linkMatcher().match(text) ?? []) {
    let start = match.index;
    let raw = match.raw;
    if (match.schema === '') {
      // text glued in front of a bare domain ("看example.com") is not part of the address
      const glued = NON_ASCII_PREFIX.exec(raw)?.[0].length ?? 0;
      start += glued;
      raw = raw.slice(glued);
    }
    const url = normalizeUrl(raw);
    if (url === null) continue;
    links.push({ start, end: match.lastIndex, text: raw, url, display: truncateLinkText(raw) });
  }
  return links;
}

/** The text cut into plain runs and links; with links off, one plain run. */
export function splitTextSegments(text: string, linksEnabled = true): TextSegment[] {
  if (!linksEnabled) return text ? [{ kind: 'text', text }] : [];
  const segments: TextSegment[] = [];
  let last = 0;
  for (const link of findMessageLinks(text)) {
    if (link.start > last) segments.push({ kind: 'text', text: text.slice(last, link.start) });
    segments.push({ kind: 'link', ...link });
    last = link.end;
  }
  if (last < text.length) segments.push({ kind: 'text', text: text.slice(last) });
  return segments;
}
