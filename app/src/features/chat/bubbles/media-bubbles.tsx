import { useState, type ReactNode } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Icon } from '../../../ui/icons/icon';
import { color } from '../../../ui/tokens/color';
import { computeBubbleSize } from '../rows/bubble-size';
import type { MessageRow } from '../rows/chat-row-types';
import { canPreviewImage } from '../rows/image-gallery';
import { chatPhotoBubbleStyle } from './bubble-style';
import { ChatPhotoImage, UploadLayer } from './chat-photo';
import { useChatRowHooks } from './row-renderers';

/** The scrim over media while their menu is open. */
const PRESSED_SCRIM = 'rgba(0, 0, 0, 0.09)';

export function formatDuration(ms: number): string {
  const total = Math.round(ms / 1000);
  return `${Math.floor(total / 60)}:${String(total % 60).padStart(2, '0')}`;
}

export function ImageBubble({
  row,
  pressed,
  onOpen,
}: {
  row: MessageRow & { image: NonNullable<MessageRow['image']> };
  pressed: boolean;
  onOpen?: () => void;
}) {
  const { t } = useI18n();
  const size = computeBubbleSize(row.image.width, row.image.height);
  const image = row.image;
  const openable = !!onOpen && canPreviewImage(image) && !row.uploading;
  const body = (
    <>
      <ChatPhotoImage
        key={`${image.conversationId}:${image.mediaId ?? image.messageId ?? image.cacheKey ?? image.uri}:${image.mediaRevision ?? ''}`}
        image={image}
      />
      {row.uploading ? <UploadLayer /> : null}
      {pressed ? <div style={{ position: 'absolute', inset: 0, background: PRESSED_SCRIM }} /> : null}
    </>
  );
  const style = chatPhotoBubbleStyle(row.role === 'me', size.width, size.height);
  return openable ? (
    <button
      type="button"
      aria-label={t('chat.openImage')}
      onClick={onOpen}
      style={{ ...style, border: 'none', padding: 0, cursor: 'zoom-in' }}
    >
      {body}
    </button>
  ) : (
    <div data-testid="chat-image" style={style}>
      {body}
    </div>
  );
}

export function VideoBubble({
  row,
  pressed,
}: {
  row: MessageRow & { video: NonNullable<MessageRow['video']> };
  pressed: boolean;
}) {
  const { t } = useI18n();
  const hooks = useChatRowHooks();
  const video = row.video;
  const size = computeBubbleSize(video.width, video.height);
  const thumbnails = [video.thumbnailUri, video.fallbackThumbnailUri].filter((uri): uri is string => !!uri);
  const open = hooks.openVideoPlayer && !row.uploading ? () => hooks.openVideoPlayer!(row) : undefined;
  return (
    <button
      type="button"
      aria-label={t('chat.playVideo')}
      disabled={!open}
      onClick={open}
      style={{
        ...chatPhotoBubbleStyle(row.role === 'me', size.width, size.height),
        border: 'none',
        padding: 0,
        cursor: open ? 'pointer' : 'default',
      }}
    >
      <VideoThumbnail sources={thumbnails} />
      <span
        style={{
          position: 'absolute',
          left: '50%',
          top: '50%',
          width: 40,
          height: 40,
          marginLeft: -20,
          marginTop: -20,
          borderRadius: 20,
          background: 'rgba(0, 0, 0, 0.45)',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
        }}
      >
        <Icon name="play" size={20} color="#FFFFFF" />
      </span>
      {video.durationMs ? (
        <span
          style={{
            position: 'absolute',
            right: 6,
            bottom: 6,
            padding: '1px 6px',
            borderRadius: 8,
            background: 'rgba(0, 0, 0, 0.55)',
            color: '#FFFFFF',
            fontSize: 11,
            lineHeight: '16px',
          }}
        >
          {formatDuration(video.durationMs)}
        </span>
      ) : null}
      {row.uploading ? <UploadLayer /> : null}
      {pressed ? <span style={{ position: 'absolute', inset: 0, background: PRESSED_SCRIM }} /> : null}
    </button>
  );
}

/** The first thumbnail that loads; one that fails gives way to the next, then to a video icon. */
function VideoThumbnail({ sources }: { sources: readonly string[] }) {
  return <ThumbnailChain sources={sources} index={0} />;
}

function ThumbnailChain({ sources, index }: { sources: readonly string[]; index: number }) {
  const uri = sources[index];
  if (!uri) {
    return (
      <span style={{ position: 'absolute', inset: 0, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
        <Icon name="video" size={28} color={color.textTertiary} />
      </span>
    );
  }
  return <FallbackImage uri={uri} next={<ThumbnailChain sources={sources} index={index + 1} />} />;
}

function FallbackImage({ uri, next }: { uri: string; next: ReactNode }) {
  const [failed, setFailed] = useState(false);
  if (failed) return <>{next}</>;
  return (
    <img
      src={uri}
      alt=""
      draggable={false}
      onError={() => setFailed(true)}
      style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', objectFit: 'cover' }}
    />
  );
}
