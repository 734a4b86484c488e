import {
  inlineEmojiLabel,
  isAllowedMediaUrl,
  selectInlineEmojiCatalog,
  type InlineEmoji,
  type InlineEmojiCatalog,
} from '@lurq/core';
import { useEffect, useState } from 'react';
import { useAppServices, useCoreStore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';

/** The inline emoji pictures of message texts; the catalogue loads when a text first needs it. */
export function useInlineEmojiCatalog(): InlineEmojiCatalog {
  const store = useAppServices().stores.reactionCatalog;
  useEffect(() => {
    void store.getState().ensureReactionCatalog();
  }, [store]);
  return useCoreStore('reactionCatalog', selectInlineEmojiCatalog);
}

/**
 * A catalogue picture drawn at the text's size. Its address passed the media-URL check when the catalogue was
 * read; it is checked again here because this is where it reaches the page. A picture that cannot load (or may
 * not) is written as "[label]".
 */
export function InlineEmojiImage({ emoji, size }: { emoji: InlineEmoji; size: number }) {
  const { locale } = useI18n();
  const [failed, setFailed] = useState(false);
  const label = inlineEmojiLabel(emoji, locale);
  if (failed || !isAllowedMediaUrl(emoji.uri)) return <>{`[${label}]`}</>;
  return (
    <img
      src={emoji.uri}
      alt={`[${label}]`}
      title={label}
      width={size}
      height={size}
      draggable={false}
      referrerPolicy="no-referrer"
      onError={() => setFailed(true)}
      style={{ width: size, height: size, verticalAlign: 'text-bottom', display: 'inline-block' }}
    />
  );
}
