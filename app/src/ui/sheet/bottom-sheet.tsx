import { useContext, useEffect, useRef, useState, type CSSProperties, type PointerEvent, type ReactNode } from 'react';
import { useLatest } from '../hooks/use-latest';
import { createPortal } from 'react-dom';
import {
  BOTTOM_SHEET_HORIZONTAL_PADDING,
  SHEET_CLOSE_MS,
  SHEET_CLOSED_CALLBACK_DELAY_MS,
  SHEET_OPEN_MEASURED_MS,
  SHEET_OPEN_MS,
  SHEET_RIGHT_WIDTH,
  sheetSlideDistance,
  shouldCloseOnRelease,
} from './sheet-motion';
import { sheetAreaHeight, sheetFrameStyle, type PaneBounds } from './pane-bounds';
import { useReducedMotion } from '../motion/use-reduced-motion';
import { PageModalContext, PageModalHost } from '../page-modal/page-modal';
import { PageModalLayerView } from '../page-modal/page-modal-layer';
import { closeTopPageModal, createPageModalWindow } from '../page-modal/page-modal-window';
import { Toast } from '../toast/toast';
import { color } from '../tokens/color';
import { radius } from '../tokens/tokens';

export { BOTTOM_SHEET_HORIZONTAL_PADDING };

export type SheetCloseReason = 'mask' | 'system';

export interface BottomSheetProps {
  visible: boolean;
  onClose?: (reason: SheetCloseReason) => void;
  onClosed?: () => void;
  onShow?: () => void;
  onBlankPress?: () => void;
  mask?: 'dim' | 'clear';
  maxWidth?: number;
  fitToAvailableHeight?: boolean;
  centered?: boolean;
  placement?: 'right';
  surfaceColor?: string;
  reducedMotion?: boolean;
  waitForPresentation?: boolean;
  draggable?: boolean;
  contentOwnsHandle?: boolean;
  closeDisabled?: boolean;
  fitScreen?: boolean;
  inPage?: boolean;
  /** Keeps the backdrop and panel inside this part of the window instead of covering all of it. */
  paneBounds?: PaneBounds | null;
  children: ReactNode;
}

type Stage = 'hidden' | 'entering' | 'shown' | 'leaving';

/** A panel that slides up (or in from the right) over a backdrop, with its own dialogs and toasts. */
export function BottomSheet(props: BottomSheetProps) {
  const { visible, placement, draggable, contentOwnsHandle, closeDisabled, mask = 'dim', inPage } = props;
  const systemReduced = useReducedMotion();
  const reduced = props.reducedMotion ?? systemReduced;
  const [ownWindow] = useState(createPageModalWindow);
  const outerWindow = useContext(PageModalContext);
  const [stage, setStage] = useState<Stage>(visible ? 'entering' : 'hidden');
  const [drag, setDrag] = useState(0);
  const [dragging, setDragging] = useState(false);
  const [panel, setPanel] = useState<HTMLDivElement | null>(null);
  const dragStart = useRef<{ y: number; t: number; lastY: number; lastT: number } | null>(null);
  const latest = useLatest(props);
  const right = placement === 'right';
  const openMs = reduced ? 0 : props.waitForPresentation ? SHEET_OPEN_MEASURED_MS : SHEET_OPEN_MS;
  const closeMs = reduced ? 0 : SHEET_CLOSE_MS;

  // Entering and leaving start in the render that sees the change, so the panel is there to animate.
  const [seenVisible, setSeenVisible] = useState(visible);
  if (seenVisible !== visible) {
    setSeenVisible(visible);
    if (visible) setStage('entering');
    else if (stage !== 'hidden') setStage('leaving');
  }

  const wasShown = useRef(false);
  // The owner hears of the close a moment after the sheet is gone, unless the sheet itself went first or shows again.
  const closedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(closedTimer.current), []);
  useEffect(() => {
    if (visible) {
      clearTimeout(closedTimer.current);
      wasShown.current = true;
      const frame = requestAnimationFrame(() => {
        setStage('shown');
        latest.current.onShow?.();
      });
      return () => cancelAnimationFrame(frame);
    }
    if (!wasShown.current) return undefined;
    wasShown.current = false;
    const timer = setTimeout(() => {
      setStage('hidden');
      setDrag(0);
      closedTimer.current = setTimeout(() => latest.current.onClosed?.(), SHEET_CLOSED_CALLBACK_DELAY_MS);
    }, closeMs);
    return () => clearTimeout(timer);
  }, [visible, closeMs, latest]);

  if (stage === 'hidden') return null;

  const requestClose = (reason: SheetCloseReason) => {
    if (reason === 'system' && closeTopPageModal(ownWindow)) return;
    if (!closeDisabled) latest.current.onClose?.(reason);
  };

  const size = (right ? panel?.offsetWidth : panel?.offsetHeight) ?? 0;
  const slide = sheetSlideDistance({
    panelSize: size,
    windowHeight: sheetAreaHeight(props.paneBounds, typeof window !== 'undefined' ? window.innerHeight : 0),
    placement,
    measured: props.waitForPresentation,
    centered: props.centered,
  });
  const away = stage !== 'shown';
  const offset = away ? slide : drag;
  const transition = dragging
    ? 'none'
    : `transform ${away ? closeMs : openMs}ms ${away ? 'cubic-bezier(0.32, 0, 0.67, 0)' : 'cubic-bezier(0.33, 1, 0.68, 1)'}`;
  const backdropOpacity = away ? 0 : Math.max(0, 1 - drag / Math.max(size, 1));

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (!draggable || right) return;
    const now = performance.now();
    dragStart.current = { y: event.clientY, t: now, lastY: event.clientY, lastT: now };
    setDragging(true);
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const start = dragStart.current;
    if (!start) return;
    start.lastT = performance.now();
    start.lastY = event.clientY;
    setDrag(Math.max(0, event.clientY - start.y));
  };
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    const start = dragStart.current;
    if (!start) return;
    dragStart.current = null;
    setDragging(false);
    const elapsed = Math.max(1, performance.now() - start.t) / 1000;
    const speed = Math.max(0, (event.clientY - start.y) / elapsed);
    if (shouldCloseOnRelease(drag, speed, size) && !closeDisabled) latest.current.onClose?.('mask');
    setDrag(0);
  };

  const panelStyle: CSSProperties = right
    ? {
        position: 'absolute',
        top: 0,
        right: 0,
        bottom: 0,
        width: SHEET_RIGHT_WIDTH,
        maxWidth: '100%',
        background: props.surfaceColor ?? color.bgSurface,
        transform: `translateX(${offset}px)`,
        transition,
        display: 'flex',
        flexDirection: 'column',
      }
    : {
        position: 'absolute',
        left: 0,
        right: 0,
        bottom: 0,
        margin: '0 auto',
        maxWidth: props.maxWidth,
        maxHeight: props.fitToAvailableHeight || props.fitScreen ? '100%' : '90%',
        background: props.surfaceColor ?? color.bgSurface,
        borderTopLeftRadius: radius.sheet,
        borderTopRightRadius: radius.sheet,
        padding: `10px ${BOTTOM_SHEET_HORIZONTAL_PADDING}px calc(env(safe-area-inset-bottom, 0px) + 14px)`,
        transform: `translateY(${offset}px)`,
        transition,
        display: 'flex',
        flexDirection: 'column',
        overflow: 'auto',
      };

  const content = (
    <PageModalContext.Provider value={ownWindow}>
      <div data-testid="sheet-frame" style={sheetFrameStyle(props.paneBounds)}>
        <div
          data-testid="sheet-backdrop"
          onClick={() => requestClose('mask')}
          style={{
            position: 'absolute',
            inset: 0,
            background: mask === 'clear' ? 'transparent' : color.overlaySheet,
            opacity: backdropOpacity,
            transition: dragging ? 'none' : `opacity ${away ? closeMs : openMs}ms linear`,
          }}
        />
        <div
          ref={setPanel}
          onClick={(event) => {
            if (event.target === event.currentTarget) props.onBlankPress?.();
          }}
          onPointerDown={contentOwnsHandle ? undefined : onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={onPointerUp}
          style={panelStyle}
        >
          {!right && !contentOwnsHandle ? (
            <div
              aria-hidden
              style={{
                width: 38,
                height: 4,
                borderRadius: 2,
                background: color.borderDefault,
                margin: '0 auto 10px',
                flexShrink: 0,
              }}
            />
          ) : null}
          {props.children}
        </div>
        <PageModalHost window={ownWindow} />
        <Toast />
      </div>
    </PageModalContext.Provider>
  );

  const layer = <PageModalLayerView content={content} close={() => requestClose('system')} fade={false} />;
  if (inPage && outerWindow)
    return <InPageSheet window={outerWindow} layer={content} close={() => requestClose('system')} />;
  return typeof document === 'undefined' ? null : createPortal(layer, document.body);
}

function InPageSheet({
  window,
  layer,
  close,
}: {
  window: ReturnType<typeof createPageModalWindow>;
  layer: ReactNode;
  close: () => void;
}) {
  const [id] = useState(() => `sheet-${Math.random().toString(36).slice(2)}`);
  const closeRef = useLatest(close);
  useEffect(() => {
    window.getState().upsert({ id, content: layer, close: () => closeRef.current(), fade: false });
  }, [window, id, layer, closeRef]);
  useEffect(() => () => window.getState().remove(id), [window, id]);
  return null;
}
