import { useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useDragReorder } from '../../../../ui/drag/use-drag-reorder';
import { useI18n } from '../../../../ui/i18n/i18n';
import { Icon } from '../../../../ui/icons/icon';
import { Spinner } from '../../../../ui/primitives/spinner';
import { createThemedStyles } from '../../../../ui/styles/themed-styles';
import { shadowCss } from '../../../../ui/tokens/tokens';
import type { ComposerMediaItem } from './composer-media-types';
import { isDeterministicVideoFailure } from './media-policy';

export const THUMB = 64;
const GAP = 8;
const RADIUS = 10;
/** Pointer travel that turns a press into a drag. */
const DRAG_SLOP = 6;

export interface ComposerMediaGridProps {
  media: readonly ComposerMediaItem[];
  onRemove(id: string): void;
  onRetry(id: string): void;
  onReorder(ids: string[]): void;
  onPressImage?(id: string): void;
  onPressVideo?(id: string): void;
}

/** The attached photos and videos as 64 px thumbnails; with two or more, dragging one reorders them. */
export function ComposerMediaGrid(props: ComposerMediaGridProps) {
  const { t } = useI18n();
  // one array per set of items: the drag hook takes a new array for new items
  const keys = useMemo(() => props.media.map((item) => item.id), [props.media]);
  const drag = useDragReorder({ keys, onReorder: props.onReorder });
  const container = useRef<HTMLDivElement>(null);
  const press = useRef<{ id: string; x: number; y: number; pointer: number } | null>(null);
  const [lifted, setLifted] = useState<{ x: number; y: number } | null>(null);
  const byId = new Map(props.media.map((item) => [item.id, item]));
  const order = drag.key ? drag.order.filter((id) => byId.has(id)) : keys;

  const tap = (item: ComposerMediaItem) => {
    if (item.status === 'readFailed' || item.status === 'failed') props.onRetry(item.id);
    else if (item.kind === 'image') props.onPressImage?.(item.id);
    else props.onPressVideo?.(item.id);
  };

  const onPointerDown = (id: string) => (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    press.current = { id, x: event.clientX, y: event.clientY, pointer: event.pointerId };
  };
  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const start = press.current;
    if (!start || start.pointer !== event.pointerId) return;
    const point = { x: event.clientX, y: event.clientY };
    if (!drag.isDragging()) {
      if (keys.length < 2 || Math.hypot(point.x - start.x, point.y - start.y) < DRAG_SLOP) return;
      const cell = Array.from(container.current?.querySelectorAll<HTMLElement>('[data-media-id]') ?? []).find(
        (element) => element.dataset.mediaId === start.id,
      );
      const box = container.current?.getBoundingClientRect();
      const rect = cell?.getBoundingClientRect();
      if (box && rect) setLifted({ x: rect.left - box.left, y: rect.top - box.top });
      container.current?.setPointerCapture?.(event.pointerId);
      drag.startDrag(start.id, { x: start.x, y: start.y });
    }
    drag.moveDrag(point);
  };
  const onPointerUp = (event: ReactPointerEvent<HTMLDivElement>) => {
    const start = press.current;
    press.current = null;
    if (!start || start.pointer !== event.pointerId) return;
    if (drag.isDragging()) {
      drag.endDrag();
      setLifted(null);
      return;
    }
    const item = byId.get(start.id);
    const target = event.target as Element;
    if (item && !target.closest('[data-remove]')) tap(item);
  };
  const onPointerCancel = () => {
    press.current = null;
    if (drag.isDragging()) drag.cancelDrag();
    setLifted(null);
  };

  const s = styles();
  const draggedItem = drag.key ? byId.get(drag.key) : undefined;
  return (
    <div
      ref={container}
      role="list"
      aria-label={t('chat.attachedMedia')}
      style={s.grid}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerCancel}
    >
      {order.map((id) => {
        const item = byId.get(id)!;
        return (
          <div
            key={id}
            role="listitem"
            data-media-id={id}
            data-media-status={item.status}
            ref={drag.registerCell(id)}
            style={{ ...s.cell, opacity: drag.key === id ? 0.3 : 1 }}
            onPointerDown={onPointerDown(id)}
          >
            <Thumbnail item={item} />
            <button
              type="button"
              data-remove
              aria-label={t('chat.removeAttachment')}
              style={s.remove}
              onPointerDown={(event) => event.stopPropagation()}
              onClick={() => props.onRemove(id)}
            >
              <Icon name="close" size={12} color="#ffffff" strokeWidth={2.5} />
            </button>
          </div>
        );
      })}
      {draggedItem && lifted ? (
        <div
          aria-hidden
          style={{
            ...s.cell,
            ...s.lifted,
            left: lifted.x,
            top: lifted.y,
            transform: `translate(${drag.offset.x}px, ${drag.offset.y}px) scale(${drag.overlayScale})`,
          }}
        >
          <Thumbnail item={draggedItem} />
        </div>
      ) : null}
    </div>
  );
}

function Thumbnail({ item }: { item: ComposerMediaItem }) {
  const { t } = useI18n();
  const s = styles();
  const picture = item.kind === 'video' ? item.localThumbnailUri : item.localUri;
  let overlay = null;
  if (item.status === 'downloading') {
    const percent = Math.min(99, Math.floor(item.progress * 100));
    overlay = (
      <span style={s.overlay} title={t('chat.photoPreparing')}>
        {percent}%
      </span>
    );
  } else if (item.status === 'readFailed') {
    overlay = (
      <span style={s.overlay} title={t('chat.photoReadRetry')}>
        <Icon name="refresh" size={20} color="#ffffff" label={t('chat.photoReadRetry')} />
      </span>
    );
  } else if (item.status === 'uploading' || item.status === 'preparing') {
    overlay = (
      <span style={s.overlay}>
        <Spinner size={20} tint="#ffffff" />
      </span>
    );
  } else if (item.status === 'failed') {
    const final = item.kind === 'video' && isDeterministicVideoFailure(item.failCode);
    overlay = (
      <span style={s.overlay}>
        <Icon
          name={final ? 'alert' : 'refresh'}
          size={20}
          color="#ffffff"
          label={t(final ? 'chat.videoTranscodeFailed' : 'common.retry')}
        />
      </span>
    );
  } else if (item.kind === 'video') {
    overlay = (
      <span style={{ ...s.overlay, background: 'transparent' }}>
        <Icon name="play" size={18} color="#ffffff" focused />
      </span>
    );
  }
  return (
    <>
      {picture ? (
        <img src={picture} alt="" draggable={false} style={s.picture} />
      ) : (
        <span style={s.blank}>
          <Icon name={item.kind === 'video' ? 'video' : 'image'} size={22} />
        </span>
      )}
      {overlay}
    </>
  );
}

const styles = createThemedStyles((c) => ({
  grid: {
    position: 'relative',
    display: 'flex',
    flexWrap: 'wrap',
    gap: GAP,
    padding: '8px 12px 0',
    touchAction: 'none',
    userSelect: 'none',
  },
  cell: {
    position: 'relative',
    width: THUMB,
    height: THUMB,
    borderRadius: RADIUS,
    overflow: 'hidden',
    background: c('bgSubtle'),
    flexShrink: 0,
    cursor: 'pointer',
  },
  lifted: {
    position: 'absolute',
    zIndex: 2,
    pointerEvents: 'none',
    boxShadow: shadowCss('md'),
    overflow: 'hidden',
  },
  picture: { width: '100%', height: '100%', objectFit: 'cover', display: 'block' },
  blank: { display: 'flex', width: '100%', height: '100%', alignItems: 'center', justifyContent: 'center' },
  overlay: {
    position: 'absolute',
    inset: 0,
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    background: 'rgba(0,0,0,0.35)',
    color: '#ffffff',
    fontSize: 13,
    fontWeight: 600,
  },
  remove: {
    position: 'absolute',
    top: 2,
    right: 2,
    width: 20,
    height: 20,
    borderRadius: 10,
    border: 'none',
    padding: 0,
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    background: 'rgba(0,0,0,0.55)',
    cursor: 'pointer',
  },
}));
