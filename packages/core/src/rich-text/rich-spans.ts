import { splitInlineEmoji, type InlineEmoji, type InlineEmojiCatalog } from '../emoji/inline-emoji.ts';
import { splitTextSegments } from './find-links.ts';
import { splitMentions } from './mentions.ts';

/**
 * What a message text is drawn from. There is deliberately no markup span: every piece becomes a text node, a
 * picture from the catalogue, a mention element or an anchor whose address passed `normalizeUrl`.
 */
export type RichSpan =
  | { type: 'text'; text: string }
  | { type: 'emoji'; emoji: InlineEmoji; token: string }
  | { type: 'mention'; text: string }
  | { type: 'link'; url: string; display: string; text: string };

export interface RichSpanOptions {
  catalog: InlineEmojiCatalog;
  mentionLabels?: readonly string[];
  linksEnabled?: boolean;
}

function pushText(spans: RichSpan[], text: string, catalog: InlineEmojiCatalog) {
  for (const part of splitInlineEmoji(text, catalog)) {
    if ('emoji' in part) spans.push({ type: 'emoji', emoji: part.emoji, token: part.token });
    else spans.push({ type: 'text', text: part.text });
  }
}

/** Links first, then mentions in the rest, then inline emoji in what is left. */
export function buildRichSpans(text: string, options: RichSpanOptions): RichSpan[] {
  const spans: RichSpan[] = [];
  for (const segment of splitTextSegments(text, options.linksEnabled ?? true)) {
    if (segment.kind === 'link') {
      spans.push({ type: 'link', url: segment.url, display: segment.display, text: segment.text });
      continue;
    }
    for (const part of splitMentions(segment.text, options.mentionLabels ?? [])) {
      if ('mention' in part) spans.push({ type: 'mention', text: part.mention });
      else pushText(spans, part.text, options.catalog);
    }
  }
  return spans;
}
