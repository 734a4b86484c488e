import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { claimEsc, releaseEsc } from '../esc/esc-claims';
import { useI18n } from '../i18n/i18n';
import { Icon } from '../icons/icon';
import { isViewableUri } from './paging';

export interface VideoPlayerModalProps {
  uri: string;
  poster?: string | null;
  onClose(): void;
}

/** A video over everything on a black backdrop, with the web view's own controls; Escape closes it. */
export function VideoPlayerModal({ uri, poster, onClose }: VideoPlayerModalProps) {
  const { t } = useI18n();
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    claimEsc();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing) return;
      event.preventDefault();
      event.stopPropagation();
      onClose();
    };
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      releaseEsc();
    };
  }, [onClose]);
  const playable = isViewableUri(uri);
  return createPortal(
    <div
      role="dialog"
      aria-modal="true"
      data-testid="video-player"
      onClick={onClose}
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 1800,
        background: '#000',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      {playable && !failed ? (
        <video
          src={uri}
          poster={poster && isViewableUri(poster) ? poster : undefined}
          controls
          autoPlay
          onClick={(event) => event.stopPropagation()}
          onError={() => setFailed(true)}
          style={{ maxWidth: '100%', maxHeight: '100%' }}
        />
      ) : (
        <div style={{ color: '#fff', fontSize: 14 }}>{t('chat.videoPlayer.failed')}</div>
      )}
      <button
        type="button"
        aria-label={t('common.close')}
        onClick={onClose}
        style={{
          position: 'absolute',
          top: 16,
          right: 16,
          width: 40,
          height: 40,
          borderRadius: 20,
          border: 'none',
          background: 'rgba(0,0,0,0.55)',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          cursor: 'pointer',
        }}
      >
        <Icon name="close" size={22} color="#fff" />
      </button>
    </div>,
    document.body,
  );
}
