import {
  elementScroll,
  observeElementOffset,
  observeElementRect,
  Virtualizer,
  type VirtualizerOptions,
} from '@tanstack/react-virtual';
import { useLayoutEffect, useReducer, useRef, useState } from 'react';
import { flushSync } from 'react-dom';

type ListOptions = Omit<
  VirtualizerOptions<HTMLDivElement, HTMLDivElement>,
  'observeElementRect' | 'observeElementOffset' | 'scrollToFn' | 'onChange'
>;

export interface ListVirtualizer extends Virtualizer<HTMLDivElement, HTMLDivElement> {
  /** Called when the visible range, the scrolling flag or a measurement changed; returns the unsubscribe. */
  subscribe(listener: (sync: boolean) => void): () => void;
}

/**
 * The virtualizer without a render of its host on every change: the chat screen that owns it keeps its rules
 * (anchoring, jumps, follow) on it, and only the list that draws the rows re-renders as the reader scrolls.
 */
export function useListVirtualizer(options: ListOptions): ListVirtualizer {
  const [{ instance, fixed }] = useState(() => {
    const listeners = new Set<(sync: boolean) => void>();
    const always = {
      observeElementRect,
      observeElementOffset,
      scrollToFn: elementScroll,
      onChange: (_instance: unknown, sync: boolean) => {
        for (const listener of listeners) listener(sync);
      },
    };
    const virtualizer = new Virtualizer<HTMLDivElement, HTMLDivElement>({ ...options, ...always });
    const subscribe = (listener: (sync: boolean) => void) => {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    };
    return { instance: Object.assign(virtualizer, { subscribe }), fixed: always };
  });
  instance.setOptions({ ...options, ...fixed });
  useLayoutEffect(() => instance._didMount(), [instance]);
  useLayoutEffect(() => instance._willUpdate());
  return instance;
}

/**
 * Re-renders the calling component when the virtualizer's rows move or change size; at once (before the frame
 * is painted) for a scroll, so no blank gap shows under the wheel. Measuring during a commit never forces a
 * nested render.
 */
export function useVirtualRows(virtualizer: ListVirtualizer): void {
  const [, rerender] = useReducer((n: number) => n + 1, 0);
  const shown = useRef<{ items: unknown; total: number } | null>(null);
  // what the last commit drew, whoever caused it
  useLayoutEffect(() => {
    shown.current = { items: virtualizer.getVirtualItems(), total: virtualizer.getTotalSize() };
  });
  useLayoutEffect(
    () =>
      virtualizer.subscribe((sync) => {
        const drawn = shown.current;
        // the scrolling flag alone changes nothing this list draws
        if (drawn && virtualizer.getVirtualItems() === drawn.items && virtualizer.getTotalSize() === drawn.total)
          return;
        if (sync && !measuring) flushSync(rerender);
        else rerender();
      }),
    [virtualizer],
  );
}

let measuring = false;

/** The ref a row takes so the virtualizer measures it; no nested render while React commits. */
export function measureRow(virtualizer: ListVirtualizer, node: HTMLDivElement | null): void {
  measuring = true;
  try {
    virtualizer.measureElement(node);
  } finally {
    measuring = false;
  }
}
