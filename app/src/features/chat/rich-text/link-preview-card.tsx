import { isAllowedMediaUrl, linkPreviewPresentation, parseLinkPreview, type LinkPreviewIcon } from '@lurq/core';
import { useMemo, useState } from 'react';
import { Icon, type IconName } from '../../../ui/icons/icon';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { useMessageLinkPress } from './message-links';

const ICONS: Record<LinkPreviewIcon, IconName> = {
  'map-pin': 'map-pin',
  music: 'volume',
  link: 'link',
  video: 'video',
  image: 'image',
  globe: 'globe',
};

const clampLines = (lines: number) =>
  ({
    display: '-webkit-box',
    WebkitLineClamp: lines,
    WebkitBoxOrient: 'vertical',
    overflow: 'hidden',
  }) as const;

export interface LinkPreviewCardProps {
  /** The message's display payload; its `linkPreview` is read only when the server marked it "OK". */
  displayPayload: unknown;
  messageId: string;
  /** The bubble's text colour (the card follows the bubble's tone). */
  textColor: string;
  /** The launch settings' `previewEnabled`. */
  enabled?: boolean;
}

/**
 * The card under a text with a link. Its picture loads only when it passes the media-URL check, and pressing
 * it opens the link exactly as a press on the link would (normalised, checked by the server).
 */
export function LinkPreviewCard({ displayPayload, messageId, textColor, enabled = true }: LinkPreviewCardProps) {
  const pressLink = useMessageLinkPress();
  const [imageFailed, setImageFailed] = useState(false);
  const shown = useMemo(() => {
    const preview = parseLinkPreview(displayPayload);
    return preview ? linkPreviewPresentation(preview, (url) => isAllowedMediaUrl(url)) : null;
  }, [displayPayload]);
  if (!enabled || !shown || (!shown.title && !shown.subtitle)) return null;
  const image = imageFailed ? undefined : shown.imageUrl;
  const cover = image !== undefined || shown.icon !== undefined;
  const open = shown.url ? () => pressLink(shown.url!, messageId) : undefined;
  return (
    <div
      role={open ? 'link' : undefined}
      tabIndex={open ? 0 : undefined}
      data-link-preview=""
      onClick={open}
      onKeyDown={(event) => {
        if (open && (event.key === 'Enter' || event.key === ' ')) {
          event.preventDefault();
          open();
        }
      }}
      style={{
        display: 'flex',
        gap: 10,
        marginTop: 8,
        padding: 8,
        borderRadius: 10,
        background: 'rgba(127,127,127,0.12)',
        color: textColor,
        cursor: open ? 'pointer' : 'default',
        maxWidth: 320,
      }}
    >
      {cover && (
        <div style={{ width: 56, height: 56, flex: '0 0 56px', display: 'grid', placeItems: 'center' }}>
          {image !== undefined ? (
            <img
              src={image}
              alt=""
              width={56}
              height={56}
              referrerPolicy="no-referrer"
              onError={() => setImageFailed(true)}
              style={{ width: 56, height: 56, objectFit: 'cover', borderRadius: 8 }}
            />
          ) : (
            <Icon name={ICONS[shown.icon ?? 'link']} size={28} color={textColor} />
          )}
        </div>
      )}
      <div style={{ minWidth: 0, display: 'flex', flexDirection: 'column', gap: 2 }}>
        {shown.title && (
          <span style={{ fontWeight: weight.bold, fontSize: fontSize.sm, ...clampLines(2) }}>{shown.title}</span>
        )}
        {cover
          ? shown.subtitle && <span style={{ fontSize: fontSize.xs, ...clampLines(1) }}>{shown.subtitle}</span>
          : null}
        {shown.sourceLabel && (
          <span style={{ fontSize: fontSize.xs, opacity: 0.7, ...clampLines(1) }}>{shown.sourceLabel}</span>
        )}
        {!cover && shown.subtitle && <span style={{ fontSize: fontSize.xs, ...clampLines(2) }}>{shown.subtitle}</span>}
      </div>
    </div>
  );
}
