import { t as translate } from '@lurq/core';
import { useEffect, useLayoutEffect, useRef, useState, type WheelEvent as ReactWheelEvent } from 'react';
import { createPortal } from 'react-dom';
import { claimEsc, releaseEsc } from '../esc/esc-claims';
import { useI18n } from '../i18n/i18n';
import { Icon } from '../icons/icon';
import { showToast } from '../toast/toast-store';
import { containSize, createWheelStepper, isViewableUri, keyToStep, originTransform, type Rect } from './paging';
import { useZoomPan } from './use-zoom-pan';

export interface PreviewImage {
  uri: string;
  width?: number | null;
  height?: number | null;
}

export interface PreviewCaption {
  tag?: string | null;
  title?: string | null;
  meta?: string | null;
}

export interface ImagePreviewModalProps {
  images: readonly PreviewImage[];
  initialIndex?: number;
  onClose(): void;
  captions?: readonly (PreviewCaption | null | undefined)[];
  onDelete?(index: number): void;
  onEditCaption?(index: number): void;
  /** Where the image at this index sits on screen, to grow out of it and shrink back into it. */
  measureOrigin?(index: number): Rect | null;
  /**
   * Off for pictures that must not leave the app (shared excerpts). This desktop has no photo library or share
   * sheet, so the save and share buttons never show; a long press says so.
   */
  allowSaveAndShare?: boolean;
  onVisibleIndexChange?(index: number): void;
  showPageIndicator?: boolean;
  /** An image failed to load: its source may fetch a fresh address. */
  reloadImage?(index: number): void;
}

const OPEN_MS = 280;
const FADE_MS = 160;
const CLOSE_MS = 240;
const EASE_OUT_CUBIC = 'cubic-bezier(0.33, 1, 0.68, 1)';
const LONG_PRESS_MS = 500;
const LONG_PRESS_SLOP = 8;

const clampIndex = (index: number, count: number) => Math.min(Math.max(0, Math.trunc(index) || 0), count - 1);

function viewport(): { width: number; height: number } {
  return { width: window.innerWidth, height: window.innerHeight };
}

function fittedRect(image: PreviewImage | undefined, box = viewport()): Rect {
  const size = containSize(image?.width ?? 0, image?.height ?? 0, box.width, box.height);
  return { x: (box.width - size.width) / 2, y: (box.height - size.height) / 2, ...size };
}

type Phase = 'opening' | 'open' | 'closing';

/** The full-screen image viewer: paging by buttons, wheel and arrow keys, zoom and pan, Escape closes it. */
export function ImagePreviewModal(props: ImagePreviewModalProps) {
  const { t } = useI18n();
  const count = props.images.length;
  const [index, setIndex] = useState(() => clampIndex(props.initialIndex ?? 0, Math.max(1, count)));
  const [phase, setPhase] = useState<Phase>('opening');
  const [settled, setSettled] = useState(false);
  const [failed, setFailed] = useState<ReadonlySet<string>>(new Set());
  const [natural, setNatural] = useState<Record<string, { width: number; height: number }>>({});
  const zoom = useZoomPan();
  const stepper = useRef(createWheelStepper());
  const [origin, setOrigin] = useState<Rect | null>(() => props.measureOrigin?.(index) ?? null);
  const latest = useRef(props);
  const press = useRef<{ x: number; y: number; timer: number; long: boolean } | null>(null);
  const tapTimer = useRef<number | null>(null);
  useLayoutEffect(() => {
    latest.current = props;
  });

  const current = props.images[index];
  const size: PreviewImage | undefined = current ? { ...current, ...natural[current.uri] } : undefined;
  const fitted = fittedRect(size);
  const reloaded = useRef(new Set<string>());

  const step = (by: number) => {
    if (phase === 'closing') return;
    const next = index + by;
    if (next < 0 || next >= count) return;
    zoom.reset();
    setIndex(next);
    latest.current.onVisibleIndexChange?.(next);
  };

  const close = () => {
    if (phase === 'closing') return;
    const rect = zoom.view.scale === 1 ? (latest.current.measureOrigin?.(index) ?? null) : null;
    setOrigin(rect);
    setPhase('closing');
    window.setTimeout(() => latest.current.onClose(), rect ? CLOSE_MS : FADE_MS);
  };

  // the next frame starts the opening transition from the origin (or the small fade)
  useEffect(() => {
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => setPhase('open'));
    });
    const done = window.setTimeout(() => setSettled(true), OPEN_MS);
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(done);
    };
  }, []);

  // Escape belongs to the viewer while it is shown: the page beneath stays where it is
  const keys = useRef({ step, close });
  useLayoutEffect(() => {
    keys.current = { step, close };
  });
  useEffect(() => {
    claimEsc();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.isComposing) {
        event.preventDefault();
        event.stopPropagation();
        keys.current.close();
        return;
      }
      const by = keyToStep({ key: event.key, isComposing: event.isComposing, target: event.target });
      if (by !== 0) {
        event.preventDefault();
        keys.current.step(by);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      releaseEsc();
    };
  }, []);

  useEffect(
    () => () => {
      if (press.current) window.clearTimeout(press.current.timer);
      if (tapTimer.current !== null) window.clearTimeout(tapTimer.current);
    },
    [],
  );

  if (!current) return null;

  const onWheel = (event: ReactWheelEvent) => {
    if (event.ctrlKey) {
      event.preventDefault();
      zoom.zoomBy(event.deltaY < 0 ? 1.15 : 1 / 1.15);
      return;
    }
    const by = stepper.current({
      deltaX: event.deltaX,
      deltaY: event.deltaY,
      ctrlKey: false,
      timeStamp: event.timeStamp,
    });
    if (by !== 0) step(by);
  };

  const startPress = (x: number, y: number) => {
    const timer = window.setTimeout(() => {
      if (!press.current) return;
      press.current.long = true;
      // a long press saves elsewhere; this desktop has nowhere to save to
      showToast(translate('chat.imagePreview.unsupported'));
    }, LONG_PRESS_MS);
    press.current = { x, y, timer, long: false };
  };
  const movePress = (x: number, y: number) => {
    const held = press.current;
    if (held && Math.hypot(x - held.x, y - held.y) > LONG_PRESS_SLOP) {
      window.clearTimeout(held.timer);
      press.current = null;
    }
  };
  const endPress = (): boolean => {
    const held = press.current;
    if (held) window.clearTimeout(held.timer);
    press.current = null;
    return held?.long ?? false;
  };

  const closing = phase === 'closing';
  const fromOrigin = origin;
  let transform = `translate(${zoom.view.x}px, ${zoom.view.y}px) scale(${zoom.view.scale})`;
  let opacity = 1;
  let radius = 0;
  if (phase !== 'open') {
    const toOrigin = fromOrigin !== null && (phase === 'opening' || zoom.view.scale === 1);
    transform = toOrigin ? originTransform(fromOrigin, fitted) : `scale(${phase === 'opening' ? 0.96 : 0.94})`;
    opacity = toOrigin ? 1 : 0;
    radius = toOrigin ? 12 : 0;
  }
  const motionMs = closing ? (fromOrigin ? CLOSE_MS : FADE_MS) : fromOrigin ? OPEN_MS : FADE_MS;
  // entering and leaving animate; once settled, zooming and panning follow the pointer closely
  const transition =
    phase === 'opening'
      ? 'none'
      : settled && !closing
        ? 'transform 120ms ease-out'
        : `transform ${motionMs}ms ${EASE_OUT_CUBIC}, opacity ${motionMs}ms ${EASE_OUT_CUBIC}, border-radius ${motionMs}ms`;
  const backdropOpacity = phase === 'open' ? 1 : 0;
  const caption = props.captions?.[index] ?? null;
  const broken = failed.has(current.uri) || !isViewableUri(current.uri);
  const pill = props.showPageIndicator && count > 1;
  const longPressTells = props.allowSaveAndShare ?? true;

  return createPortal(
    <div
      role="dialog"
      aria-modal="true"
      data-testid="image-preview"
      data-index={index}
      onWheel={onWheel}
      style={{ position: 'fixed', inset: 0, zIndex: 1800, pointerEvents: closing ? 'none' : 'auto' }}
    >
      <div
        onClick={close}
        style={{
          position: 'absolute',
          inset: 0,
          background: '#000',
          opacity: backdropOpacity,
          transition: `opacity ${motionMs}ms ${EASE_OUT_CUBIC}`,
        }}
      />
      {broken ? (
        <div
          data-testid="image-preview-unavailable"
          style={{ position: 'absolute', top: '50%', width: '100%', textAlign: 'center', color: '#fff' }}
        >
          <Icon name="image" size={40} color="rgba(255,255,255,0.6)" />
        </div>
      ) : (
        <img
          key={current.uri}
          src={current.uri}
          alt=""
          draggable={false}
          data-testid="image-preview-image"
          onLoad={(event) => {
            const { naturalWidth: width, naturalHeight: height } = event.currentTarget;
            if (!current.width || !current.height)
              setNatural((known) => ({ ...known, [current.uri]: { width, height } }));
          }}
          onError={() => {
            if (!reloaded.current.has(current.uri) && props.reloadImage) {
              reloaded.current.add(current.uri);
              props.reloadImage(index);
            } else setFailed((known) => new Set(known).add(current.uri));
          }}
          onPointerDown={(event) => {
            zoom.onPointerDown(event);
            if (event.button === 0 && longPressTells) startPress(event.clientX, event.clientY);
          }}
          onPointerMove={(event) => {
            zoom.onPointerMove(event);
            movePress(event.clientX, event.clientY);
          }}
          onPointerUp={() => {
            const dragged = zoom.onPointerUp();
            const long = endPress();
            if (dragged || long) return;
            // a second click makes a double click (zoom); a lone one closes
            if (tapTimer.current !== null) return;
            tapTimer.current = window.setTimeout(() => {
              tapTimer.current = null;
              if (zoom.view.scale === 1) close();
            }, 250);
          }}
          onDoubleClick={() => {
            if (tapTimer.current !== null) window.clearTimeout(tapTimer.current);
            tapTimer.current = null;
            zoom.toggle();
          }}
          style={{
            position: 'absolute',
            left: fitted.x,
            top: fitted.y,
            width: fitted.width,
            height: fitted.height,
            objectFit: 'contain',
            transform,
            transformOrigin: 'center',
            opacity,
            borderRadius: radius,
            transition,
            cursor: zoom.view.scale > 1 ? 'grab' : 'zoom-in',
            userSelect: 'none',
            touchAction: 'none',
          }}
        />
      )}
      {pill ? (
        <div
          data-testid="image-preview-position"
          style={{
            position: 'absolute',
            top: 16,
            left: '50%',
            transform: 'translateX(-50%)',
            padding: '4px 10px',
            borderRadius: 999,
            fontSize: 12,
            color: '#fff',
            background: 'rgba(0,0,0,0.55)',
          }}
        >
          {`${index + 1} / ${count}`}
        </div>
      ) : null}
      <div style={{ position: 'absolute', top: pill ? 48 : 16, right: 16, display: 'flex', gap: 8 }}>
        {props.onDelete ? (
          <RoundButton icon="trash" label={t('chat.imagePreview.delete')} onPress={() => props.onDelete!(index)} />
        ) : null}
        <RoundButton icon="close" label={t('common.close')} onPress={close} />
      </div>
      {index > 0 ? (
        <RoundButton icon="chevron-left" label={t('chat.imagePreview.prev')} onPress={() => step(-1)} side="left" />
      ) : null}
      {index < count - 1 ? (
        <RoundButton icon="chevron-right" label={t('chat.imagePreview.next')} onPress={() => step(1)} side="right" />
      ) : null}
      {caption ? (
        <CaptionBlock caption={caption} onEdit={props.onEditCaption ? () => props.onEditCaption!(index) : undefined} />
      ) : null}
    </div>,
    document.body,
  );
}

function RoundButton({
  icon,
  label,
  onPress,
  side,
}: {
  icon: 'close' | 'chevron-left' | 'chevron-right' | 'trash';
  label: string;
  onPress(): void;
  side?: 'left' | 'right';
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      onClick={(event) => {
        event.stopPropagation();
        onPress();
      }}
      style={{
        width: 40,
        height: 40,
        borderRadius: 20,
        border: 'none',
        background: 'rgba(0,0,0,0.55)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        cursor: 'pointer',
        ...(side ? { position: 'absolute', top: '50%', marginTop: -20, [side]: 16 } : {}),
      }}
    >
      <Icon name={icon} size={22} color="#fff" />
    </button>
  );
}

function CaptionBlock({ caption, onEdit }: { caption: PreviewCaption; onEdit?: () => void }) {
  const { t } = useI18n();
  return (
    <div
      style={{
        position: 'absolute',
        left: 0,
        right: 0,
        bottom: 0,
        padding: '48px 20px 24px',
        color: '#fff',
        background: 'linear-gradient(180deg, rgba(0,0,0,0) 0%, rgba(0,0,0,0.72) 100%)',
      }}
    >
      {caption.tag ? <div style={{ fontSize: 11, opacity: 0.8 }}>{caption.tag}</div> : null}
      {caption.title ? (
        <div
          style={{
            fontSize: 15,
            display: '-webkit-box',
            WebkitLineClamp: 3,
            WebkitBoxOrient: 'vertical',
            overflow: 'hidden',
          }}
        >
          {caption.title}
        </div>
      ) : null}
      {caption.meta ? <div style={{ fontSize: 12, opacity: 0.7, marginTop: 4 }}>{caption.meta}</div> : null}
      {onEdit ? (
        <button
          type="button"
          onClick={onEdit}
          style={{ marginTop: 8, border: 'none', background: 'none', color: '#fff', padding: 0, cursor: 'pointer' }}
        >
          {`${t(caption.tag ? 'chat.imagePreview.captionEdit' : 'chat.imagePreview.captionWrite')} ›`}
        </button>
      ) : null}
    </div>
  );
}
