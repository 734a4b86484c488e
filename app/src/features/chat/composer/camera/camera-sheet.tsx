import { useEffect, useRef, useState } from 'react';
import { useLatest } from '../../../../ui/hooks/use-latest';
import { useI18n } from '../../../../ui/i18n/i18n';
import { BottomSheet } from '../../../../ui/sheet/bottom-sheet';
import { createThemedStyles } from '../../../../ui/styles/themed-styles';
import { cameraFailureKey } from './use-has-camera';

const JPEG_QUALITY = 0.92;

export interface CameraSheetProps {
  visible: boolean;
  /** The photo taken, as a JPEG file. */
  onCapture(file: File): void;
  onFailure(key: 'chat.cameraPermissionDenied' | 'chat.cameraOpenFailed'): void;
  onClose(): void;
}

/** The camera's picture with a shutter; the camera is on only while the sheet is open. */
export function CameraSheet(props: CameraSheetProps) {
  const { t } = useI18n();
  const s = styles();
  const video = useRef<HTMLVideoElement>(null);
  const [stream, setStream] = useState<MediaStream | null>(null);
  const latest = useLatest(props);

  useEffect(() => {
    if (!props.visible) return undefined;
    let live = true;
    let opened: MediaStream | null = null;
    const devices = globalThis.navigator?.mediaDevices;
    (devices?.getUserMedia
      ? devices.getUserMedia({ video: true, audio: false })
      : Promise.reject(new Error('no camera access'))
    ).then(
      (media) => {
        opened = media;
        if (live) setStream(media);
        else media.getTracks().forEach((track) => track.stop());
      },
      (error: unknown) => {
        if (!live) return;
        latest.current.onFailure(cameraFailureKey(error));
        latest.current.onClose();
      },
    );
    return () => {
      live = false;
      opened?.getTracks().forEach((track) => track.stop());
      setStream(null);
    };
  }, [props.visible, latest]);

  useEffect(() => {
    if (video.current) video.current.srcObject = stream;
  }, [stream]);

  const shoot = () => {
    const element = video.current;
    if (!element || !stream || !element.videoWidth || !element.videoHeight) return;
    const canvas = document.createElement('canvas');
    canvas.width = element.videoWidth;
    canvas.height = element.videoHeight;
    canvas.getContext('2d')?.drawImage(element, 0, 0);
    canvas.toBlob(
      (blob) => {
        if (!blob) return latest.current.onFailure('chat.cameraOpenFailed');
        latest.current.onCapture(new File([blob], `camera-${Date.now()}.jpg`, { type: 'image/jpeg' }));
        latest.current.onClose();
        return undefined;
      },
      'image/jpeg',
      JPEG_QUALITY,
    );
  };

  return (
    <BottomSheet visible={props.visible} onClose={props.onClose} inPage>
      <div style={s.body}>
        <video ref={video} autoPlay muted playsInline style={s.video} />
        <button
          type="button"
          aria-label={t('chat.cameraTakePhoto')}
          disabled={!stream}
          style={s.shutter}
          onClick={shoot}
        />
      </div>
    </BottomSheet>
  );
}

const styles = createThemedStyles((c) => ({
  body: { display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 16, padding: '8px 0 16px' },
  video: { width: '100%', maxHeight: 360, borderRadius: 12, background: '#000000', objectFit: 'contain' },
  shutter: {
    width: 64,
    height: 64,
    borderRadius: 32,
    border: `4px solid ${c('borderDefault')}`,
    background: c('accent'),
    cursor: 'pointer',
  },
}));
