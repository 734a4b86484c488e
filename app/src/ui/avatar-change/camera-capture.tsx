import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../i18n/i18n';
import { Button } from '../primitives/button';
import { grabVideoFrame } from './crop-image';

/** The camera's live picture with a capture button; the stream stops when this closes. */
export function CameraCapture({
  stream,
  onCaptured,
  onCancel,
}: {
  stream: MediaStream;
  onCaptured: (photo: Blob) => void;
  onCancel: () => void;
}) {
  const { t } = useI18n();
  const video = useRef<HTMLVideoElement>(null);
  const [ready, setReady] = useState(false);
  useEffect(() => {
    const element = video.current;
    if (element) {
      element.srcObject = stream;
      void element.play?.()?.catch(() => undefined);
    }
    return () => stream.getTracks().forEach((track) => track.stop());
  }, [stream]);

  const capture = async () => {
    if (!video.current) return;
    try {
      onCaptured(await grabVideoFrame(video.current));
    } catch {
      // no frame yet: the button stays for another try
    }
  };

  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label={t('profile.avatar.camera')}
      tabIndex={-1}
      onKeyDown={(event) => event.key === 'Escape' && onCancel()}
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 1000,
        background: '#0B0A10',
        display: 'flex',
        flexDirection: 'column',
      }}
    >
      <video
        ref={video}
        muted
        playsInline
        autoPlay
        onLoadedData={() => setReady(true)}
        style={{ flex: 1, minHeight: 0, width: '100%', objectFit: 'contain', transform: 'scaleX(-1)' }}
      />
      <div style={{ display: 'flex', justifyContent: 'center', gap: 12, padding: 16 }}>
        <Button title={t('common.cancel')} variant="ghost" onPress={onCancel} style={{ color: '#FFFFFF' }} />
        <Button title={t('profile.avatar.capture')} disabled={!ready} onPress={() => void capture()} />
      </div>
    </div>
  );
}
