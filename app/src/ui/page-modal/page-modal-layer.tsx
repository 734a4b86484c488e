import { useEffect, useRef, type ReactNode } from 'react';
import { useLatest } from '../hooks/use-latest';
import { motion } from '../motion/motion';
import { useReducedMotion } from '../motion/use-reduced-motion';

const FOCUSABLE =
  'button:not([disabled]), input:not([disabled]), textarea:not([disabled]), select:not([disabled]), a[href], [tabindex]:not([tabindex="-1"])';

function isTopDialog(el: HTMLDialogElement): boolean {
  const open = document.querySelectorAll('dialog[open]');
  return open[open.length - 1] === el;
}

function visibleFocusables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (el) => !el.hidden && el.getAttribute('aria-hidden') !== 'true',
  );
}

/** One layer: a dialog element that takes focus, gives it back, and handles keys only when on top. */
export function PageModalLayerView({
  content,
  close,
  fade,
  hidden,
}: {
  content: ReactNode;
  close: () => void;
  fade: boolean;
  hidden?: boolean;
}) {
  const ref = useRef<HTMLDialogElement>(null);
  const closeRef = useLatest(close);
  const reduced = useReducedMotion();
  useEffect(() => {
    const el = ref.current;
    if (!el) return undefined;
    const previous = document.activeElement as HTMLElement | null;
    (visibleFocusables(el)[0] ?? el).focus();
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isTopDialog(el)) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        return;
      }
      if (event.key !== 'Tab') return;
      const items = visibleFocusables(el);
      if (items.length === 0) {
        event.preventDefault();
        return;
      }
      const at = items.indexOf(document.activeElement as HTMLElement);
      const next = event.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : at === items.length - 1 ? 0 : at + 1;
      event.preventDefault();
      items[next]?.focus();
    };
    // Escape acts on release so the press that opened a layer elsewhere cannot close this one.
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && isTopDialog(el) && !event.isComposing) closeRef.current();
    };
    el.addEventListener('keydown', onKeyDown);
    el.addEventListener('keyup', onKeyUp);
    return () => {
      el.removeEventListener('keydown', onKeyDown);
      el.removeEventListener('keyup', onKeyUp);
      if (previous && typeof previous.focus === 'function' && previous.isConnected) previous.focus();
    };
  }, [closeRef]);
  return (
    <dialog
      ref={ref}
      open
      aria-modal="true"
      aria-hidden={hidden || undefined}
      tabIndex={-1}
      style={{
        position: 'fixed',
        inset: 0,
        width: '100%',
        height: '100%',
        maxWidth: 'none',
        maxHeight: 'none',
        margin: 0,
        padding: 0,
        border: 'none',
        background: 'transparent',
        outline: 'none',
        animation: fade && !reduced ? `lurq-fade-in ${motion.base}ms ease-out` : undefined,
      }}
    >
      {content}
    </dialog>
  );
}
