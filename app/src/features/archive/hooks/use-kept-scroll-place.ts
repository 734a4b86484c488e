import { useLayoutEffect, useRef } from 'react';

interface ListState {
  status: string;
  mode: string;
  targetSeq: number | null;
  messages: readonly unknown[];
}

/**
 * Where the list stands: the newest messages at the bottom when the latest ones load, the chosen hit in the middle
 * when a window around it loads, and the same message on screen when older ones are added above.
 */
export function useKeptScrollPlace(history: ListState) {
  const list = useRef<HTMLDivElement>(null);
  const placedFor = useRef<string | null>(null);
  const lastHeight = useRef(0);
  const firstMessage = useRef<unknown>(null);
  const { status, mode, targetSeq, messages } = history;
  useLayoutEffect(() => {
    const element = list.current;
    if (!element || status !== 'ready') {
      placedFor.current = null;
      return;
    }
    const key = `${mode}:${targetSeq ?? ''}`;
    if (placedFor.current !== key) {
      placedFor.current = key;
      if (mode === 'around') {
        element.querySelector(`[data-archive-seq="${targetSeq}"]`)?.scrollIntoView({ block: 'center' });
      } else {
        element.scrollTop = element.scrollHeight;
      }
    } else if (messages[0] !== firstMessage.current) {
      // older messages came in above: keep what the reader was looking at in place
      element.scrollTop += element.scrollHeight - lastHeight.current;
    }
    firstMessage.current = messages[0];
    lastHeight.current = element.scrollHeight;
  }, [status, mode, targetSeq, messages]);
  return list;
}
