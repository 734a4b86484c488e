import { clampCropView, clampZoom, coverScale, cropRect, cropViewport, type CropView } from '@lurq/core';
import { useEffect, useRef, useState, type PointerEvent, type WheelEvent } from 'react';
import { useI18n } from '../i18n/i18n';
import { Button } from '../primitives/button';
import { IconButton } from '../primitives/icon-button';
import { fontSize, weight } from '../tokens/tokens';
import { cropToJpeg } from './crop-image';

export const CROP_SETTLE_MS = 180;

const windowViewport = () => cropViewport(window.innerWidth, window.innerHeight);

export interface AvatarCropEditorProps {
  image: HTMLImageElement;
  src: string;
  onCancel: () => void;
  onConfirm: (jpeg: Blob) => void;
}

/** `AvatarCropEditor`: move and zoom the photo under a square; the view settles inside the photo after each gesture. */
export function AvatarCropEditor({ image, src, onCancel, onConfirm }: AvatarCropEditorProps) {
  const { t } = useI18n();
  const picture = { width: image.naturalWidth, height: image.naturalHeight };
  const [view, setView] = useState<CropView>(() => ({ viewport: windowViewport(), zoom: 1, panX: 0, panY: 0 }));
  const [settling, setSettling] = useState(false);
  const [busy, setBusy] = useState(false);
  const drag = useRef<{ x: number; y: number; panX: number; panY: number } | null>(null);
  const settleTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // Updates go through the previous state: several pointer events can arrive before a render.
  const settle = (change: (current: CropView) => CropView = (current) => current) => {
    setSettling(true);
    setView((current) => clampCropView(change(current), picture));
    if (settleTimer.current) clearTimeout(settleTimer.current);
    settleTimer.current = setTimeout(() => setSettling(false), CROP_SETTLE_MS);
  };

  useEffect(() => {
    const resize = () => setView((current) => clampCropView({ ...current, viewport: windowViewport() }, picture));
    window.addEventListener('resize', resize);
    return () => {
      window.removeEventListener('resize', resize);
      if (settleTimer.current) clearTimeout(settleTimer.current);
    };
    // The picture's size is fixed for the editor's life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const zoomBy = (factor: number) => settle((current) => ({ ...current, zoom: clampZoom(current.zoom * factor) }));
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drag.current = { x: event.clientX, y: event.clientY, panX: view.panX, panY: view.panY };
    setSettling(false);
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (!start) return;
    const panX = start.panX + event.clientX - start.x;
    const panY = start.panY + event.clientY - start.y;
    setView((current) => ({ ...current, panX, panY }));
  };
  const onPointerUp = () => {
    if (!drag.current) return;
    drag.current = null;
    settle();
  };
  const onWheel = (event: WheelEvent<HTMLDivElement>) => zoomBy(Math.exp(-event.deltaY / 400));

  const confirm = async () => {
    setBusy(true);
    try {
      onConfirm(await cropToJpeg(image, cropRect(view, picture)));
    } finally {
      setBusy(false);
    }
  };

  const scale = coverScale(view.viewport, picture) * clampZoom(view.zoom);
  const shownWidth = picture.width * scale;
  const shownHeight = picture.height * scale;
  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label={t('profile.avatar.cropTitle')}
      tabIndex={-1}
      onKeyDown={(event) => event.key === 'Escape' && onCancel()}
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 1000,
        background: '#0B0A10',
        color: '#FFFFFF',
        overflow: 'hidden',
        touchAction: 'none',
      }}
    >
      <div
        data-testid="avatar-crop-area"
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
        onWheel={onWheel}
        style={{
          position: 'absolute',
          left: '50%',
          top: '50%',
          width: view.viewport,
          height: view.viewport,
          transform: 'translate(-50%, -50%)',
          cursor: 'grab',
        }}
      >
        <img
          src={src}
          alt=""
          draggable={false}
          style={{
            position: 'absolute',
            maxWidth: 'none',
            width: shownWidth,
            height: shownHeight,
            left: (view.viewport - shownWidth) / 2 + view.panX,
            top: (view.viewport - shownHeight) / 2 + view.panY,
            transition: settling ? `all ${CROP_SETTLE_MS}ms ease-out` : undefined,
            userSelect: 'none',
            pointerEvents: 'none',
          }}
        />
        {/* The square itself stays clear; everything around it is dimmed. */}
        <span
          aria-hidden
          style={{
            position: 'absolute',
            inset: 0,
            borderRadius: '50%',
            boxShadow: '0 0 0 100vmax rgba(11,10,16,0.62)',
            outline: '1px solid rgba(255,255,255,0.7)',
            pointerEvents: 'none',
          }}
        />
      </div>
      <div
        style={{
          position: 'absolute',
          top: 16,
          left: 0,
          right: 0,
          textAlign: 'center',
          fontSize: fontSize.md,
          fontWeight: weight.bold,
        }}
      >
        {t('profile.avatar.cropTitle')}
      </div>
      <div
        style={{
          position: 'absolute',
          left: 0,
          right: 0,
          bottom: 16,
          display: 'flex',
          justifyContent: 'center',
          alignItems: 'center',
          gap: 12,
        }}
      >
        <Button title={t('common.cancel')} variant="ghost" onPress={onCancel} style={{ color: '#FFFFFF' }} />
        <IconButton
          icon="minus"
          label={t('profile.avatar.zoomOut')}
          variant="surface"
          onPress={() => zoomBy(1 / 1.25)}
        />
        <IconButton icon="plus" label={t('profile.avatar.zoomIn')} variant="surface" onPress={() => zoomBy(1.25)} />
        <Button title={t('profile.avatar.cropConfirm')} busy={busy} onPress={() => void confirm()} />
      </div>
    </div>
  );
}
