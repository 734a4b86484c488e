import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import type { ChatImage } from '../rows/chat-row-types';
import { useChatPhotoSource } from './chat-photo-source';

export function ChatPhotoPlaceholder({ pending }: { pending: boolean }) {
  const { t } = useI18n();
  return (
    <div
      style={{
        position: 'absolute',
        inset: 0,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 6,
        color: color.textTertiary,
        fontSize: 12,
        textAlign: 'center',
        padding: 8,
      }}
    >
      {pending ? <Spinner size={18} /> : null}
      <span>{pending ? t('im.media.loading') : t('im.media.unavailable')}</span>
    </div>
  );
}

/** A white layer with a spinner over media whose upload still runs. */
export function UploadLayer() {
  return (
    <div
      style={{
        position: 'absolute',
        inset: 0,
        background: 'rgba(255, 255, 255, 0.55)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      <Spinner size={22} />
    </div>
  );
}

/**
 * A chat image. A server image with a media id that fails to load asks the rows' picture source to refresh the
 * message's media and tries again with a new attempt (after the source's delay); once refreshing is exhausted,
 * or for an image without one, the placeholder stays.
 */
export function ChatPhotoImage({ image, onLoad }: { image: ChatImage; onLoad?: () => void }) {
  const source = useChatPhotoSource();
  const [attempt, setAttempt] = useState(0);
  const [failed, setFailed] = useState(false);
  const ref =
    image.mediaId && image.messageId
      ? {
          mediaId: image.mediaId,
          conversationId: image.conversationId,
          messageId: image.messageId,
          uri: image.uri,
          local: image.local,
        }
      : null;

  const retryTimer = useRef<number | null>(null);
  useEffect(
    () => () => {
      if (retryTimer.current !== null) window.clearTimeout(retryTimer.current);
    },
    [],
  );

  const pendingState = image.state === 'pending' || image.state === 'unavailable_retrying';
  const showable = !failed && !!image.uri && (image.state === null || image.state === 'ready');
  if (!showable) return <ChatPhotoPlaceholder pending={!failed && pendingState} />;

  const onError = () => {
    if (!ref || source.isRetryExhausted(ref)) {
      setFailed(true);
      return;
    }
    void source.refresh(ref);
    retryTimer.current = window.setTimeout(() => setAttempt((n) => n + 1), source.retryDelayMs);
  };
  return (
    <img
      key={attempt}
      src={image.uri!}
      alt=""
      draggable={false}
      onLoad={onLoad}
      onError={onError}
      style={{ width: '100%', height: '100%', objectFit: 'cover', display: 'block' }}
    />
  );
}
