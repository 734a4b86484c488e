import { inlineEmojiFallbackText, type InlineEmojiCatalog } from '../emoji/inline-emoji.ts';
import type { AppLocale } from '../i18n/locales.ts';
import { textKeys } from '../i18n/text-keys.ts';
import { translate } from '../i18n/translate.ts';

// The server's previews of messages without text, and the keys of their translations in the same order.
const PLACEHOLDER_KEYS = textKeys(
  'conversations.previewImage',
  'conversations.previewVoice',
  'conversations.previewSticker',
  'conversations.previewCard',
  'conversations.previewVideo',
);
const PLACEHOLDERS: ReadonlyMap<string, string> = new Map(
  ['[image]', '[voice]', '[sticker]', '[card]', '[video]'].map((token, index) => [token, PLACEHOLDER_KEYS[index]!]),
);

export interface PreviewLocalization {
  locale: AppLocale;
  /** The inline emoji pictures known now; their tokens become "[label]". */
  emoji: InlineEmojiCatalog;
  /** Shown for a conversation without a preview. */
  fallbackKey: string;
}

/** A conversation's last-message preview as a line of text: placeholders translated, emoji tokens as labels. */
export function localizePreview(preview: string | null | undefined, options: PreviewLocalization): string {
  if (!preview) return translate(options.locale, options.fallbackKey);
  const placeholder = PLACEHOLDERS.get(preview);
  if (placeholder) return translate(options.locale, placeholder);
  return inlineEmojiFallbackText(preview, options.emoji, options.locale);
}
