import { inlineEmojiFallbackText, selectInlineEmojiCatalog, textKeys } from '@lurq/core';
import { useCallback } from 'react';
import { useCoreStore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';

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

/** A row's last message as one line: media placeholders as their texts, inline emoji tokens as their labels. */
export function usePreviewText(): (preview: string | null, fallbackKey: string) => string {
  const { t, locale } = useI18n();
  const emoji = useCoreStore('reactionCatalog', selectInlineEmojiCatalog);
  return useCallback(
    (preview, fallbackKey) => {
      if (!preview) return t(fallbackKey);
      const placeholder = PLACEHOLDERS.get(preview);
      return placeholder ? t(placeholder) : inlineEmojiFallbackText(preview, emoji, locale);
    },
    [t, locale, emoji],
  );
}
