import { emptyConversationCache, type ConversationCache } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  anchoredScrollTop,
  computeJumpPreloadZones,
  isAtNewestEdge,
  keyboardScrollDelta,
  shouldCompensateForGrowth,
} from './scroll-policy';
import { resolveUnreadJumpAnchor, waitForWindowSeq } from './unread-jump';

function message(seq: number, overrides: Partial<ImMessage> = {}): ImMessage {
  return {
    messageId: `m${seq}`,
    conversationId: 'c1',
    conversationSeq: seq,
    messageType: 'TEXT',
    displayStatus: 'NORMAL',
    displayPayload: { text: `text ${seq}` },
    displayTextPreview: `text ${seq}`,
    senderParticipantId: 'p-theo',
    serverReceivedAt: new Date(Date.UTC(2026, 4, 14) + seq * 1000).toISOString(),
    ...overrides,
  };
}

/** A cache the test moves by hand; listeners hear every change. */
function cacheOf(messages: ImMessage[], hasMoreOlder = false) {
  let state: ConversationCache = { ...emptyConversationCache(), messages, hasMoreOlder };
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    set(next: Partial<ConversationCache>) {
      state = { ...state, ...next };
      listeners.forEach((listener) => listener());
    },
  };
}

const timers = {
  setTimeout: (run: () => void, ms: number) => setTimeout(run, ms),
  clearTimeout: (handle: unknown) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

describe('the unread pill anchor', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const anchor = (cache: ReturnType<typeof cacheOf>, count: number, extra: { newestSeq?: number | null } = {}) =>
    resolveUnreadJumpAnchor({
      cache,
      count,
      newestSeq: extra.newestSeq ?? null,
      myParticipantId: 'p-me',
      systemParticipantIds: new Set(['p-sys']),
      loadOlder: () => Promise.resolve(false),
      timers,
    });

  it('counts back past own, system, recalled and system-sender messages', async () => {
    const messages = [
      ...Array.from({ length: 10 }, (_, i) => message(i + 1)),
      message(11, { senderParticipantId: 'p-me' }),
      message(12, { messageType: 'SYSTEM_EVENT' }),
      message(13, { displayStatus: 'RECALLED' }),
      message(14, { senderParticipantId: 'p-sys' }),
      message(15),
    ];
    // 15 counts, then 10 down to 2: the tenth is seq 2
    expect(await anchor(cacheOf(messages), 10)).toBe(2);
  });

  it('skips messages newer than the list knew of', async () => {
    const messages = Array.from({ length: 20 }, (_, i) => message(i + 1));
    expect(await anchor(cacheOf(messages), 10, { newestSeq: 15 })).toBe(6);
  });

  it('loads one older page when the window is short, then settles for the oldest loaded message', async () => {
    const cache = cacheOf(
      Array.from({ length: 5 }, (_, i) => message(i + 20)),
      true,
    );
    const loadOlder = vi.fn(async () => {
      cache.set({ messages: [message(18), message(19), ...cache.get().messages], hasMoreOlder: true });
      return true;
    });
    const seq = await resolveUnreadJumpAnchor({
      cache,
      count: 10,
      newestSeq: null,
      myParticipantId: 'p-me',
      systemParticipantIds: new Set(),
      loadOlder,
      timers,
    });
    expect(loadOlder).toHaveBeenCalledTimes(1);
    expect(seq).toBe(18);
  });

  it('waits for the window to reach the newest sequence, and gives up after five seconds', async () => {
    const cache = cacheOf([message(1)]);
    const reached = waitForWindowSeq(cache, 3, timers);
    cache.set({ messages: [message(1), message(2), message(3)] });
    await expect(reached).resolves.toBe(true);

    const late = cacheOf([message(1)]);
    const pending = anchor(late, 10, { newestSeq: 30 });
    await vi.advanceTimersByTimeAsync(5000);
    await expect(pending).resolves.toBeNull();
  });
});

describe('scrolling rules', () => {
  const calm = {
    jumpActive: false,
    isNearBottom: false,
    rowCountChanged: false,
    newestRowIdChanged: false,
    historyAnchorActive: false,
    landingActive: false,
    foldActive: false,
  };
  it.each([
    ['the newest row grew while reading above', {}, true],
    ['a new newest row arrived while reading above', { rowCountChanged: true, newestRowIdChanged: true }, true],
    ['older rows were put above', { rowCountChanged: true }, false],
    ['near the newest edge', { isNearBottom: true }, false],
    ['in jump mode', { jumpActive: true }, false],
    ['during a landing', { landingActive: true }, false],
    ['while history is anchored', { historyAnchorActive: true }, false],
  ])('growth compensation: %s', (_name, change, expected) => {
    expect(shouldCompensateForGrowth({ ...calm, ...change })).toBe(expected);
  });

  // the last scroll event saw the list at the newest edge, 4000 px from the oldest
  const atEnd = { near: true, fromStart: 4000 };
  // ... or 3000 px from the oldest, above the newest edge
  const above = { near: false, fromStart: 3000 };
  it.each([
    ['a row grew under it, the list not moved', atEnd, false, { distanceFromStart: 4000, distanceFromEnd: 300 }, true],
    [
      'scrolled to the oldest edge, not yet reported',
      atEnd,
      false,
      { distanceFromStart: 0, distanceFromEnd: 4300 },
      false,
    ],
    ['a wheel step up, not yet reported', atEnd, false, { distanceFromStart: 3800, distanceFromEnd: 200 }, false],
    ['pulled down to the end as rows above went', above, false, { distanceFromStart: 2900, distanceFromEnd: 0 }, true],
    ['following, on its way down', above, true, { distanceFromStart: 3300, distanceFromEnd: 700 }, true],
    ['following, then scrolled up', above, true, { distanceFromStart: 0, distanceFromEnd: 4000 }, false],
    ['reading above, not moved', above, false, { distanceFromStart: 3000, distanceFromEnd: 1000 }, false],
  ])('at the newest edge: %s', (_name, reported, following, live, expected) => {
    expect(isAtNewestEdge({ reported, following, live })).toBe(expected);
  });

  // the reading row started at 1000 with the list at 900
  const anchor = { start: 1000, scrollTop: 900 };
  it.each([
    ['an older page put above', 1800, 900, 1700],
    ['an older page put above after a move not yet reported', 1800, 5000, 5800],
    ['the loading row taken away', 956, 900, 856],
    ['the loading row taken away, the browser having pulled the list up', 956, 870, 856],
  ])('reading position kept: %s', (_name, start, live, expected) => {
    expect(anchoredScrollTop({ anchor, start, live })).toBe(expected);
  });

  const key = {
    isComposing: false,
    altKey: false,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    targetEditable: false,
  };
  it.each([
    ['ArrowUp', {}, -40],
    ['ArrowDown', {}, 40],
    ['ArrowUp', { targetEditable: true }, 0],
    ['ArrowDown', { isComposing: true }, 0],
    ['ArrowUp', { shiftKey: true }, 0],
    ['PageUp', {}, 0],
  ])('keyboard: %s with %o scrolls %i px', (name, change, expected) => {
    expect(keyboardScrollDelta({ ...key, ...change, key: name })).toBe(expected);
  });

  it.each([
    [
      { offset: 0, viewportH: 500, contentH: 5000 },
      { nearNewer: true, nearOlder: false },
    ],
    [
      { offset: 3600, viewportH: 500, contentH: 5000 },
      { nearNewer: false, nearOlder: true },
    ],
    [
      { offset: 2000, viewportH: 500, contentH: 5000 },
      { nearNewer: false, nearOlder: false },
    ],
    [
      { offset: 0, viewportH: 0, contentH: 5000 },
      { nearNewer: false, nearOlder: false },
    ],
  ])('jump preload zones for %o', (input, expected) => {
    expect(computeJumpPreloadZones(input)).toEqual(expected);
  });
});
