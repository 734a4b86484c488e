import {
  inlineEmojiFallbackText,
  isAllowedMediaUrl,
  messageImage,
  messageText,
  type AppLocale,
  type InlineEmojiCatalog,
} from '@lurq/core';
import type { ImMessage, ImParticipantItem } from '@lurq/schemas';
import { useI18n } from '../../../../ui/i18n/i18n';
import { IconButton } from '../../../../ui/primitives/icon-button';
import { createThemedStyles } from '../../../../ui/styles/themed-styles';
import { quotedVideoOf } from '../submit/quote-ref';

const TYPE_PREVIEW: Record<string, string> = {
  IMAGE: 'chat.quotePreviewImage',
  VIDEO: 'chat.quotePreviewVideo',
  VOICE: 'chat.quotePreviewVoice',
  STICKER: 'chat.quotePreviewSticker',
  CARD: 'chat.quotePreviewCard',
};

/** A sender's name as rows show it. */
export function senderName(
  participant: ImParticipantItem | undefined,
  t: (key: string) => string,
  aiName?: string | null,
): string {
  if (!participant) return t('chat.memberFallback');
  if (participant.participantType === 'AI_AGENT') {
    return aiName?.trim() || participant.displayName?.trim() || t('group.mascotName');
  }
  if (participant.participantType === 'SYSTEM') return t('chat.systemFallback');
  return participant.displayName?.trim() || participant.personNo?.trim() || t('chat.memberFallback');
}

/** The quoted picture (an image, or a video's thumbnail) and its size in the preview: 64 high, 40..120 wide. */
export function quoteThumbnail(message: ImMessage): { uri: string; width: number; height: number } | null {
  const image = messageImage(message);
  const video = quotedVideoOf(message);
  const uri = image && 'url' in image ? image.url : (video?.thumbnailUrl ?? null);
  if (!uri || !isAllowedMediaUrl(uri)) return null;
  const width = (image && 'width' in image ? image.width : video?.width) ?? null;
  const height = (image && 'height' in image ? image.height : video?.height) ?? null;
  if (!width || !height) return { uri, width: 64, height: 64 };
  return { uri, width: Math.round(Math.min(120, Math.max(40, (64 * width) / height))), height: 64 };
}

export interface ComposerQuoteProps {
  message: ImMessage;
  sender: string;
  catalog: InlineEmojiCatalog;
  locale: AppLocale;
  onClose(): void;
}

/** The quote being answered, above the input: the sender, then a thumbnail or two lines of the text. */
export function ComposerQuote({ message, sender, catalog, locale, onClose }: ComposerQuoteProps) {
  const { t } = useI18n();
  const s = styles();
  const thumbnail = quoteThumbnail(message);
  const typeKey = TYPE_PREVIEW[message.messageType];
  const preview =
    typeKey && !messageText(message) ? t(typeKey) : inlineEmojiFallbackText(messageText(message), catalog, locale);
  return (
    <div style={s.bar} role="group" aria-label={t('chat.quoteLabel', { name: sender })}>
      <div style={s.body}>
        <div style={s.name}>{sender}</div>
        {thumbnail ? (
          <img
            src={thumbnail.uri}
            alt=""
            style={{ ...s.thumbnail, width: thumbnail.width, height: thumbnail.height }}
          />
        ) : (
          <div style={s.preview}>{preview || (typeKey ? t(typeKey) : '')}</div>
        )}
      </div>
      <IconButton icon="close" label={t('chat.quoteCancel')} size={32} iconSize={16} onPress={onClose} />
    </div>
  );
}

const styles = createThemedStyles((c) => ({
  bar: {
    display: 'flex',
    alignItems: 'flex-start',
    gap: 8,
    margin: '8px 12px 0',
    padding: '6px 4px 6px 10px',
    borderLeft: `2px solid ${c('accent')}`,
    borderRadius: 6,
    background: c('bgSubtle'),
  },
  body: { flex: 1, minWidth: 0 },
  name: { fontSize: 11, fontWeight: 700, color: c('textSecondary'), marginBottom: 2 },
  preview: {
    fontSize: 13,
    lineHeight: '18px',
    color: c('textBody'),
    display: '-webkit-box',
    WebkitLineClamp: 2,
    WebkitBoxOrient: 'vertical',
    overflow: 'hidden',
    whiteSpace: 'pre-wrap',
    overflowWrap: 'anywhere',
  },
  thumbnail: { borderRadius: 6, objectFit: 'cover', display: 'block' },
}));
