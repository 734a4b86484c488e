import { createContext, useContext, useEffect, useId, useRef, type ReactNode } from 'react';
import { useLatest } from '../hooks/use-latest';
import { createPortal } from 'react-dom';
import { useStore } from 'zustand';
import { PageModalLayerView } from './page-modal-layer';
import { createPageModalWindow, type PageModalWindow } from './page-modal-window';

const EMPTY = createPageModalWindow();

export const PageModalContext = createContext<PageModalWindow | null>(null);

export interface PageModalProps {
  visible: boolean;
  onRequestClose?: () => void;
  onDismiss?: () => void;
  animationType?: 'none' | 'fade' | 'slide';
  children: ReactNode;
}

/** A modal drawn inside the page: a layer of the nearest page-modal window, or a portal without one. */
export function PageModal({ visible, onRequestClose, onDismiss, animationType = 'none', children }: PageModalProps) {
  const window = useContext(PageModalContext);
  const id = useId();
  const closeRef = useLatest(onRequestClose);
  const wasVisible = useRef(visible);
  const dismissRef = useLatest(onDismiss);

  useEffect(() => {
    if (wasVisible.current && !visible) dismissRef.current?.();
    wasVisible.current = visible;
  }, [visible, dismissRef]);

  useEffect(() => {
    if (!window) return;
    if (visible) {
      window
        .getState()
        .upsert({ id, content: children, close: () => closeRef.current?.(), fade: animationType === 'fade' });
    } else {
      window.getState().remove(id);
    }
  }, [window, id, visible, children, animationType, closeRef]);

  useEffect(() => () => window?.getState().remove(id), [window, id]);

  if (window || !visible || typeof document === 'undefined') return null;
  return createPortal(
    <PageModalLayerView content={children} close={() => closeRef.current?.()} fade={animationType === 'fade'} />,
    document.body,
  );
}

/** Draws every layer of the window over the full area; only the top one is exposed to accessibility. */
export function PageModalHost({ window }: { window?: PageModalWindow }) {
  const fromContext = useContext(PageModalContext);
  const target = window ?? fromContext;
  if (!target) return null;
  return <PageModalLayers window={target} />;
}

function PageModalLayers({ window }: { window: PageModalWindow }) {
  const layers = useStore(window, (s) => s.layers);
  return (
    <>
      {layers.map((layer, index) => (
        <PageModalLayerView
          key={layer.id}
          content={layer.content}
          close={layer.close}
          fade={layer.fade}
          hidden={index < layers.length - 1}
        />
      ))}
    </>
  );
}

/** Hides what it wraps from accessibility while any layer is open. */
export function PageModalBackground({ children }: { children: ReactNode }) {
  const window = useContext(PageModalContext);
  const open = useStore(window ?? EMPTY, (s) => s.layers.length > 0);
  return (
    <div aria-hidden={open || undefined} style={{ display: 'contents' }}>
      {children}
    </div>
  );
}
