import type { JumpResult, MessagingServices } from '@lurq/core';
import type { ImMessage, ImParticipantItem } from '@lurq/schemas';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { useLatest } from '../../../ui/hooks/use-latest';
import type { ChatRow } from '../rows/chat-row-types';
import { createChatListStore } from './chat-list-store';
import { createOlderPageGate } from './older-page-gate';
import {
  computeJumpPreloadZones,
  isAtNewestEdge,
  NEAR_BOTTOM_PX,
  OLDER_PAGE_TRIGGER,
  resolveDrawDistance,
  shouldReanchorOnContentSizeChange,
} from './scroll-policy';
import { useFollowNewest } from './use-follow-newest';
import { useJumpLanding } from './use-jump-landing';
import { useListScroller, type ListMetrics } from './use-list-scroller';
import { useUnreadPill } from './use-unread-pill';

export interface ChatListSource {
  conversationId: string;
  rows: readonly ChatRow[];
  ready: boolean;
  focused: boolean;
  hasMoreOlder: boolean;
  loadingOlder: boolean;
  jumpActive: boolean;
  jumpSeq: number | null;
  myParticipantId: string | null;
  participants: readonly ImParticipantItem[];
  /** The unread pill is offered (not with a `jumpSeq`). */
  unreadPillEnabled: boolean;
  rowWidth: number;
  messaging: MessagingServices;
  loadOlder(): Promise<boolean>;
  loadNewer(): Promise<boolean>;
  jumpToSeq(seq: number): Promise<JumpResult>;
  returnToLatest(): void;
  toast(key: string): void;
}

const lastSeq = (list: readonly ImMessage[] | undefined) => list?.[list.length - 1]?.conversationSeq ?? 0;

/** The chat list's scrolling rules over the virtual list: follow, count, load, jump, and the pills. */
export function useChatList(source: ChatListSource) {
  const { conversationId, rows, ready, focused, jumpActive, messaging } = source;
  const [store] = useState(createChatListStore);
  const latest = useLatest(source);
  // what the last scroll event said: near the newest edge, and the distance from the oldest edge then
  const reported = useRef({ near: true, fromStart: 0 });
  const following = useRef(false);
  const zones = useRef({ nearOlder: false, nearNewer: false });

  const [olderGate] = useState(() =>
    createOlderPageGate({
      hasMoreOlder: () => latest.current.hasMoreOlder,
      loadingOlder: () => latest.current.loadingOlder,
      loadOlder: () => latest.current.loadOlder(),
      onFailure: () => latest.current.toast('chat.loadMoreFailed'),
    }),
  );
  const loadOlderOnce = olderGate.request;

  const loadNewer = useCallback(async () => {
    const ok = await latest.current.loadNewer();
    const detached = latest.current.messaging.cache.getState().byConversation[latest.current.conversationId]?.detached;
    if (!ok && detached?.hasMoreAfter) latest.current.toast('chat.loadMoreFailed');
  }, [latest]);

  const onScroll = (metrics: ListMetrics) => {
    const near = metrics.distanceFromEnd <= NEAR_BOTTOM_PX;
    reported.current = { near, fromStart: metrics.distanceFromStart };
    if (near) following.current = false;
    const now = latest.current;
    if (!now.ready || metrics.viewportH === 0) return;
    if (now.jumpActive) {
      const next = computeJumpPreloadZones({
        offset: metrics.distanceFromEnd,
        viewportH: metrics.viewportH,
        contentH: metrics.contentH,
      });
      if (next.nearOlder && !zones.current.nearOlder) void loadOlderOnce();
      if (next.nearNewer && !zones.current.nearNewer && now.focused) void loadNewer();
      zones.current = next;
    } else if (metrics.distanceFromStart <= OLDER_PAGE_TRIGGER * metrics.viewportH) {
      void loadOlderOnce();
    }
    // reading more than a screen above the newest edge puts the unread pill away
    if (metrics.distanceFromEnd > metrics.viewportH && store.getState().unreadPill)
      store.setState({ unreadPill: null });
  };

  const scroller = useListScroller(
    rows,
    { loadingOlder: source.loadingOlder, drawDistance: resolveDrawDistance({ jumpActive }), rowWidth: source.rowWidth },
    {
      onScroll,
      onGestureStart: () => {
        olderGate.gestureStarted();
        following.current = false;
      },
      onLayout: () => keepNewestEdge(),
      onGestureEnd: (metrics) => {
        if (!latest.current.ready) return;
        if (metrics.distanceFromStart <= OLDER_PAGE_TRIGGER * metrics.viewportH) void loadOlderOnce();
        if (latest.current.jumpActive && metrics.distanceFromEnd <= 1) void loadNewer();
      },
    },
  );

  const atNewestEdge = useCallback(
    (live: ListMetrics) => isAtNewestEdge({ reported: reported.current, following: following.current, live }),
    [],
  );

  useFollowNewest({
    store,
    rows,
    ready,
    jumpActive,
    scroller,
    nearBottom: () => atNewestEdge(scroller.metrics()),
    onFollow: () => {
      following.current = true;
    },
  });
  const { jumpTo, endLanding } = useJumpLanding({
    store,
    rows,
    scroller,
    jumpToSeq: (seq) => latest.current.jumpToSeq(seq),
    toast: (key) => latest.current.toast(key),
  });
  useUnreadPill({
    store,
    conversationId,
    enabled: source.unreadPillEnabled,
    ready,
    messaging,
    myParticipantId: source.myParticipantId,
    participants: source.participants,
    loadOlder: () => latest.current.loadOlder(),
  });

  // arriving at the newest edge resets the counter and ends a landing's way back (a landing starts from
  // there, so only an arrival after it counts)
  const atBottom = scroller.nearBottom;
  const landed = useStore(store, (s) => s.landed);
  const wasAtBottom = useRef(atBottom);
  useEffect(() => {
    const arrived = atBottom && !wasAtBottom.current;
    wasAtBottom.current = atBottom;
    if (!arrived) return;
    if (store.getState().counter !== 0) store.setState({ counter: 0 });
    if (!latest.current.jumpActive && store.getState().landed) endLanding();
  }, [atBottom, endLanding, store, latest]);

  // my own send becoming the newest row, or the chat leaving the front, puts the pills away
  const newest = rows[rows.length - 1];
  useEffect(() => {
    if (newest?.kind === 'message' && newest.role === 'me' && newest.pending) store.setState({ unreadPill: null });
  }, [newest, store]);
  useEffect(() => {
    if (!focused) store.setState({ unreadPill: null, counter: 0 });
  }, [focused, store]);

  // a layout that did not add rows keeps a list at its newest edge there; the list checks after each of its
  // own draws too, as rows measured while scrolling do not redraw the screen
  const sizes = useRef<{ total: number; rowCount: number } | null>(null);
  const current = useLatest({ scroller, rows });
  const keepNewestEdge = useCallback(() => {
    const { scroller: now, rows: nowRows } = current.current;
    const total = now.virtualizer.getTotalSize();
    const before = sizes.current ?? { total, rowCount: nowRows.length };
    sizes.current = { total, rowCount: nowRows.length };
    if (before.total === total || !latest.current.ready) return;
    const reanchor = shouldReanchorOnContentSizeChange({
      rowCountChanged: before.rowCount !== nowRows.length,
      jumpActive: latest.current.jumpActive,
      isDragging: now.isDragging(),
      isNearBottom: atNewestEdge(now.metrics()),
      foldActive: false,
    });
    // at once, before the frame is painted short of the newest edge
    if (reanchor) now.scrollToEnd(false);
  }, [latest, current, atNewestEdge]);
  useLayoutEffect(keepNewestEdge);

  // jump mode: the badge counts messages newer than the newest cached one when it began
  useEffect(() => {
    if (!jumpActive) {
      store.setState({ jumpBase: null });
      return;
    }
    if (store.getState().jumpBase !== null) return;
    const cache = messaging.cache.getState().byConversation[conversationId];
    store.setState({ jumpBase: Math.max(lastSeq(cache?.messages), lastSeq(cache?.olderMessages)) });
  }, [jumpActive, messaging, conversationId, store]);
  const jumpBase = useStore(store, (s) => s.jumpBase);
  const newerSinceJump = useStore(messaging.cache, (s) => {
    if (jumpBase === null) return 0;
    const list = s.byConversation[conversationId]?.messages ?? [];
    let count = 0;
    for (let i = list.length - 1; i >= 0 && list[i]!.conversationSeq > jumpBase; i -= 1) count += 1;
    return count;
  });

  // jumpSeq, once per value when the list is ready
  const jumpedFor = useRef<number | null>(null);
  useEffect(() => {
    if (!ready || source.jumpSeq === null || jumpedFor.current === source.jumpSeq) return;
    jumpedFor.current = source.jumpSeq;
    void jumpTo(source.jumpSeq);
  }, [ready, source.jumpSeq, jumpTo]);

  // a jump asked for by another screen, taken when this chat is in front
  const intent = useStore(messaging.jumpIntent, (s) => s.intent);
  useEffect(() => {
    if (!ready || !focused || intent?.conversationId !== conversationId) return;
    const taken = messaging.jumpIntent.getState().consumeIntent(conversationId);
    // an intent by message id only unfolds a long AI message, and the desktop folds none
    if (taken && 'seq' in taken) void jumpTo(taken.seq);
  }, [ready, focused, intent, conversationId, messaging, jumpTo]);

  const counter = useStore(store, (s) => s.counter);
  const unreadPill = useStore(store, (s) => s.unreadPill);
  const highlightedId = useStore(store, (s) => s.highlightedId);
  const backToLatest = () => {
    latest.current.returnToLatest();
    endLanding();
    scroller.scrollToEnd(false);
  };

  return {
    scroller,
    highlightedId,
    jumpTo,
    newMessages: jumpActive ? 0 : counter,
    showNewest: () => {
      store.setState({ counter: 0 });
      scroller.scrollToEnd(true);
    },
    backToLatest: jumpActive || landed ? { badge: newerSinceJump, press: backToLatest } : null,
    unreadPill,
    pressUnreadPill: () => {
      const pill = store.getState().unreadPill;
      store.setState({ unreadPill: null });
      if (pill) void jumpTo(pill.seq);
    },
    /** The sequence number of the message nearest the middle of the viewport (kept across a cold pull). */
    readingAnchor: () => {
      const row = scroller.rowNearestMiddle((candidate) => candidate.kind === 'message' && candidate.seq !== null);
      return row && row.kind === 'message' ? row.seq : null;
    },
  };
}
