import type { AppLocale } from '../i18n/locales.ts';
import { reactionOptionNames, type ReactionOption } from './reaction-options.ts';

/** "[" + name + "]", the name without brackets or line breaks, not followed by "(" (that is a Markdown link). */
export const INLINE_EMOJI_PATTERN = /\[([^[\]\r\n]{1,80})\](?!\()/g;

export interface InlineEmoji {
  id: string;
  /** The picture; it passed the media-URL check when the catalogue was read. */
  uri: string;
  label: string;
  labelCn?: string;
  labelUs?: string;
  aliases: string[];
}

/** Picture options by lower-cased name; the first option to claim a name keeps it. */
export interface InlineEmojiCatalog {
  emoji: readonly InlineEmoji[];
  lookup(name: string): InlineEmoji | undefined;
}

export type InlineEmojiPart = { text: string } | { emoji: InlineEmoji; token: string };

export function inlineEmojiToken(name: string): string {
  return `[${name}]`;
}

export function createInlineEmojiCatalog(options: readonly ReactionOption[]): InlineEmojiCatalog {
  const byName = new Map<string, InlineEmoji>();
  const emoji: InlineEmoji[] = [];
  for (const option of options) {
    if (option.renderType !== 'image' || !option.assetUrl) continue;
    const entry: InlineEmoji = {
      id: option.id,
      uri: option.assetUrl,
      label: option.label,
      aliases: option.aliases,
      ...(option.labelCn ? { labelCn: option.labelCn } : {}),
      ...(option.labelUs ? { labelUs: option.labelUs } : {}),
    };
    emoji.push(entry);
    for (const name of reactionOptionNames(option)) if (!byName.has(name)) byName.set(name, entry);
  }
  return { emoji, lookup: (name) => byName.get(name.toLowerCase()) };
}

export const EMPTY_INLINE_EMOJI_CATALOG: InlineEmojiCatalog = createInlineEmojiCatalog([]);

/** The label shown for an emoji in a locale: the Chinese label in zh-CN, else the English one, else the plain. */
export function inlineEmojiLabel(emoji: Pick<InlineEmoji, 'label' | 'labelCn' | 'labelUs'>, locale: AppLocale): string {
  if (locale === 'zh-CN') return emoji.labelCn ?? emoji.labelUs ?? emoji.label;
  return emoji.labelUs ?? emoji.label;
}

/** Text and known picture tokens in order; unknown tokens stay text. */
export function splitInlineEmoji(text: string, catalog: InlineEmojiCatalog): InlineEmojiPart[] {
  const parts: InlineEmojiPart[] = [];
  let last = 0;
  for (const match of text.matchAll(INLINE_EMOJI_PATTERN)) {
    const emoji = catalog.lookup(match[1] ?? '');
    if (!emoji) continue;
    if (match.index > last) parts.push({ text: text.slice(last, match.index) });
    parts.push({ emoji, token: match[0] });
    last = match.index + match[0].length;
  }
  if (last < text.length) parts.push({ text: text.slice(last) });
  return parts;
}

export function hasInlineEmoji(text: string, catalog: InlineEmojiCatalog): boolean {
  return splitInlineEmoji(text, catalog).some((part) => 'emoji' in part);
}

/** Whether a text holds anything shaped like a token (known or not); used to decide whether to load the catalogue. */
export function mayHoldInlineEmoji(text: string): boolean {
  return text.search(INLINE_EMOJI_PATTERN) !== -1;
}

/**
 * The text as it leaves the chat (clipboard, alerts, previews): each known picture token becomes "[label]",
 * lower-cased except in zh-CN.
 */
export function inlineEmojiFallbackText(text: string, catalog: InlineEmojiCatalog, locale: AppLocale): string {
  return splitInlineEmoji(text, catalog)
    .map((part) => {
      if ('text' in part) return part.text;
      const label = inlineEmojiLabel(part.emoji, locale);
      return `[${locale === 'zh-CN' ? label : label.toLowerCase()}]`;
    })
    .join('');
}

/** One to three known picture tokens and nothing else but spaces: drawn as large pictures instead of a bubble. */
export function standaloneInlineEmoji(text: string, catalog: InlineEmojiCatalog): InlineEmoji[] | null {
  const emoji: InlineEmoji[] = [];
  for (const part of splitInlineEmoji(text, catalog)) {
    if ('emoji' in part) emoji.push(part.emoji);
    else if (part.text.trim() !== '') return null;
  }
  return emoji.length >= 1 && emoji.length <= 3 ? emoji : null;
}

/**
 * Cuts a text to at most `max` characters without splitting a token or a surrogate pair; a token counts one.
 * Returns "…" alone when nothing fits, the whole text when it fits.
 */
export function truncateInlineEmojiText(text: string, max: number, catalog: InlineEmojiCatalog): string {
  const units: string[] = [];
  for (const part of splitInlineEmoji(text, catalog)) {
    if ('emoji' in part) units.push(part.token);
    else units.push(...Array.from(part.text));
  }
  if (units.length <= max) return text;
  if (max <= 0) return '…';
  return `${units.slice(0, max).join('')}…`;
}
