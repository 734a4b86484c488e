import { isAllowedMediaUrl, mediaIdOf } from '@lurq/core';
import type { ImQuotedMessage } from '@lurq/schemas';
import { useI18n } from '../../../ui/i18n/i18n';
import { palette } from '../../../ui/tokens/palette';
import { color } from '../../../ui/tokens/color';

const PLACEHOLDERS = new Set(['[image]', '[voice]', '[sticker]', '[card]', '[video]']);
const TYPE_KEYS: Record<string, string> = {
  STICKER: 'chat.quotePreviewSticker',
  IMAGE: 'chat.quotePreviewImage',
  VIDEO: 'chat.quotePreviewVideo',
  VOICE: 'chat.quotePreviewVoice',
  CARD: 'chat.quotePreviewCard',
};

export type QuoteState = 'AVAILABLE' | 'RECALLED' | 'UNAVAILABLE';

/** The state of a quote from the quoted message's display status; unknown reads as unavailable. */
export function quoteStateOf(quote: ImQuotedMessage): QuoteState {
  // the client marks quotes of messages it hides as unavailable, whatever the status says
  if (quote.quoteState === 'UNAVAILABLE') return 'UNAVAILABLE';
  switch (quote.sourceDisplayStatus) {
    case 'RECALLED':
      return 'RECALLED';
    case 'NORMAL':
    case 'EDITED':
      return 'AVAILABLE';
    case undefined:
    case null:
      return quote.quoteState;
    default:
      return 'UNAVAILABLE';
  }
}

function quoteText(quote: ImQuotedMessage, state: QuoteState, t: (key: string) => string): string {
  if (state === 'RECALLED') return t('chat.quoteRecalled');
  if (state === 'UNAVAILABLE') return t('chat.quoteUnavailable');
  const preview = quote.shareCardPreview?.text ?? quote.contentPreview ?? '';
  if (preview && !PLACEHOLDERS.has(preview)) return preview;
  const key = quote.messageType ? TYPE_KEYS[quote.messageType] : undefined;
  return key ? t(key) : '';
}

/** The quoted image or video thumbnail: 64 high, 40..120 wide by its shape, 64 square without sizes. */
function quoteThumbnail(quote: ImQuotedMessage): { uri: string; key: string; width: number } | null {
  const image = quote.image;
  const video = quote.video;
  let uri: string | null = null;
  let key: string | null = null;
  let w: number | null | undefined;
  let h: number | null | undefined;
  if (image && (!('state' in image) || image.state === undefined || image.state === 'ready') && image.url) {
    uri = image.url;
    key = mediaIdOf(image) ?? image.objectKey ?? image.url;
    w = image.width;
    h = image.height;
  } else if (video?.thumbnailUrl) {
    uri = video.thumbnailUrl;
    key = video.thumbnailObjectKey ?? video.thumbnailUrl.split('?')[0] ?? video.thumbnailUrl;
    w = video.width;
    h = video.height;
  }
  if (!uri || !key || !isAllowedMediaUrl(uri)) return null;
  const width = w && h ? Math.min(120, Math.max(40, Math.round((64 * w) / h))) : 64;
  return { uri, key, width };
}

export function QuotedMessageBlock({
  quote,
  mine,
  onPress,
}: {
  quote: ImQuotedMessage;
  mine: boolean;
  onPress?: () => void;
}) {
  const { t } = useI18n();
  const state = quoteStateOf(quote);
  const thumbnail = state === 'AVAILABLE' ? quoteThumbnail(quote) : null;
  const name = quote.senderDisplayName?.trim() || t('chat.memberFallback');
  const body = (
    <>
      <span style={{ fontWeight: 700 }}>{name}</span>
      {': '}
      {thumbnail ? null : quoteText(quote, state, t)}
    </>
  );
  const style = {
    display: 'block',
    marginTop: 4,
    maxWidth: '100%',
    textAlign: 'left' as const,
    borderRadius: 6,
    padding: '4px 8px',
    background: mine ? color.accentSoft : color.bgApp,
    color: color.textSecondary,
    fontSize: 13,
    lineHeight: '18px',
    border: 'none',
    borderLeftWidth: 2,
    borderLeftStyle: 'solid' as const,
    borderLeftColor: palette.violet[400],
    font: 'inherit',
    cursor: onPress ? 'pointer' : 'default',
  };
  const content = (
    <>
      <span
        style={{
          display: '-webkit-box',
          WebkitLineClamp: 2,
          WebkitBoxOrient: 'vertical',
          overflow: 'hidden',
          fontSize: 13,
          lineHeight: '18px',
        }}
      >
        {body}
      </span>
      {thumbnail ? (
        <img
          src={thumbnail.uri}
          alt=""
          style={{
            display: 'block',
            marginTop: 4,
            height: 64,
            width: thumbnail.width,
            objectFit: 'cover',
            borderRadius: 4,
          }}
        />
      ) : null}
    </>
  );
  return onPress ? (
    <button type="button" data-testid="chat-quote" onClick={onPress} style={style}>
      {content}
    </button>
  ) : (
    <div data-testid="chat-quote" style={style}>
      {content}
    </div>
  );
}
