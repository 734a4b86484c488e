import { useEffect, useLayoutEffect, useRef } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import type { ChatRow } from '../rows/chat-row-types';
import type { ChatListStore } from './chat-list-store';
import { shouldFollowNewestRow } from './scroll-policy';
import type { ListScroller } from './use-list-scroller';

/**
 * Follows new rows at the newest edge, or counts them while the person reads above it. Jump mode only notes a
 * change; the change right after leaving it is skipped, as the list is not at its newest edge then.
 */
export function useFollowNewest(input: {
  store: ChatListStore;
  rows: readonly ChatRow[];
  ready: boolean;
  jumpActive: boolean;
  scroller: ListScroller;
  /** Near the newest edge by the last scroll, or on its way there. */
  nearBottom: () => boolean;
  onFollow(): void;
}): void {
  const { store, rows, ready, jumpActive, scroller } = input;
  const seenNewest = useRef<string | null>(null);
  const hadNewest = useRef(false);
  const wasJumping = useRef(jumpActive);
  const skipNext = useRef(false);
  const latest = useLatest(input);

  useEffect(() => {
    if (wasJumping.current && !jumpActive) skipNext.current = true;
    wasJumping.current = jumpActive;
  }, [jumpActive]);

  const newest = rows[rows.length - 1];
  useLayoutEffect(() => {
    if (!ready || !newest || newest.id === seenNewest.current) return;
    seenNewest.current = newest.id;
    if (jumpActive) return;
    if (skipNext.current) {
      skipNext.current = false;
      return;
    }
    if (!hadNewest.current) {
      hadNewest.current = true;
      scroller.scrollToEnd(false);
      latest.current.onFollow();
      return;
    }
    const mine = newest.kind === 'message' && newest.role === 'me';
    const follow = shouldFollowNewestRow({
      newestIsOwnPending: mine && newest.kind === 'message' && newest.pending,
      isDragging: scroller.isDragging(),
      isNearBottom: latest.current.nearBottom(),
    });
    if (follow) {
      scroller.scrollToEnd(true);
      latest.current.onFollow();
    } else if (newest.kind === 'message' && !mine) {
      store.setState((s) => ({ counter: s.counter + 1 }));
    }
  }, [ready, newest, jumpActive, scroller, store, latest]);
}
