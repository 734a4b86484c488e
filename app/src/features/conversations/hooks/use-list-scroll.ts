import type { IslandSummary } from '@lurq/core';
import { useCallback, useEffect, useLayoutEffect, useRef, type UIEvent } from 'react';
import { useFeatureStore } from '../../../app/feature-api/app-services';
import { useLocateUnreadSeq } from '../../../app/feature-api/screen-hooks';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useReducedMotion } from '../../../ui/motion/use-reduced-motion';
import { nextUnreadIsland } from '../model/row-models';
import { conversationListStores } from '../stores/conversation-list-stores';

/**
 * The list's scroll position outlives the list: a list mounted again (back from a chat page in a narrow window)
 * opens where it was. A double press of the messages tab scrolls to the next island with unread messages.
 * Returns the ref and the scroll handler of the list's scroll container.
 */
export function useListScroll(ready: boolean, islands: readonly IslandSummary[]) {
  const container = useRef<HTMLDivElement>(null);
  const view = useFeatureStore(conversationListStores, 'listView');
  const reducedMotion = useReducedMotion();
  const restored = useRef(false);
  const latestIslands = useLatest(islands);

  useLayoutEffect(() => {
    const element = container.current;
    if (!ready || restored.current || !element) return;
    restored.current = true;
    element.scrollTop = view.getState().scrollTop;
  }, [ready, view]);

  // the last scroll event may not have been delivered when the list goes (a click right after scrolling)
  useLayoutEffect(() => {
    const element = container.current;
    return () => {
      if (restored.current && element) view.getState().setScrollTop(element.scrollTop);
    };
  }, [view]);

  const onScroll = useCallback(
    (event: UIEvent<HTMLElement>) => {
      // only once the saved place is back: the first scroll events of a fresh list would overwrite it with 0
      if (restored.current) view.getState().setScrollTop(event.currentTarget.scrollTop);
    },
    [view],
  );

  const seq = useLocateUnreadSeq();
  const handled = useRef(seq);
  useEffect(() => {
    if (seq === handled.current) return;
    handled.current = seq;
    const element = container.current;
    if (!element) return;
    const behavior = reducedMotion ? 'auto' : 'smooth';
    const target = nextUnreadIsland(latestIslands.current, view.getState().lastLocated);
    view.getState().setLastLocated(target);
    const card = target === null ? null : element.querySelector(`[data-space-no="${CSS.escape(target)}"]`);
    if (card) card.scrollIntoView({ block: 'start', behavior });
    else element.scrollTo({ top: 0, behavior });
  }, [seq, view, reducedMotion, latestIslands]);

  return { container, onScroll };
}
