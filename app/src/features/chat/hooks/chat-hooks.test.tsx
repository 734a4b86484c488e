import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChatRow, MessageRow } from '../rows/chat-row-types';
import { useReachabilityPoll } from './use-reachability-poll';
import { nextSelection, useSelection } from './use-selection';

describe('the reachability re-poll', () => {
  let visibility: DocumentVisibilityState = 'visible';
  beforeEach(() => {
    vi.useFakeTimers();
    visibility = 'visible';
    vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    { name: 'in front and visible', active: true, hidden: false, after: [0, 1, 1, 4] },
    { name: 'not in front', active: false, hidden: false, after: [0, 0, 0, 0] },
    { name: 'the app in the background', active: true, hidden: true, after: [0, 0, 0, 0] },
  ])('refreshes the island list every 60 s only while $name', ({ active, hidden, after }) => {
    visibility = hidden ? 'hidden' : 'visible';
    const refresh = vi.fn();
    renderHook(() => useReachabilityPoll(active, refresh));
    const counts: number[] = [];
    for (const step of [59_999, 1, 59_999, 60_001 + 60_000]) {
      vi.advanceTimersByTime(step);
      counts.push(refresh.mock.calls.length);
    }
    expect(counts).toEqual(after);
  });

  it('stops when the chat leaves the front and starts a fresh minute when it returns', () => {
    const refresh = vi.fn();
    const view = renderHook(({ active }) => useReachabilityPoll(active, refresh), { initialProps: { active: true } });
    vi.advanceTimersByTime(30_000);
    view.rerender({ active: false });
    vi.advanceTimersByTime(120_000);
    expect(refresh).not.toHaveBeenCalled();
    view.rerender({ active: true });
    vi.advanceTimersByTime(59_000);
    expect(refresh).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1_000);
    expect(refresh).toHaveBeenCalledTimes(1);
    view.unmount();
    vi.advanceTimersByTime(600_000);
    expect(refresh).toHaveBeenCalledTimes(1);
  });
});

function row(n: number, overrides: Partial<MessageRow> = {}): ChatRow {
  return {
    kind: 'message',
    id: `m${n}`,
    messageId: `m${n}`,
    clientMessageId: null,
    seq: n,
    time: n,
    messageType: 'TEXT',
    role: 'them',
    markdown: false,
    system: false,
    avatar: null,
    avatarFrame: null,
    senderNo: null,
    senderParticipantId: 'p',
    text: `text ${n}`,
    reactions: [],
    hasReactions: false,
    reactionRows: 0,
    pending: false,
    uploading: false,
    failed: false,
    retryable: false,
    ...overrides,
  };
}

const hundred = () => new Set(Array.from({ length: 100 }, (_, i) => `m${i + 1}`));

describe('the selection limit', () => {
  it.each([
    { name: 'a 101st message is refused and the 100 kept', ids: hundred(), pick: row(101), size: 100, refused: true },
    { name: 'a picked one is dropped even at the limit', ids: hundred(), pick: row(7), size: 99, refused: false },
    { name: 'the 100th is still taken', ids: new Set(['a']), pick: row(2), size: 2, refused: false },
    {
      name: 'a pending message cannot be picked',
      ids: new Set<string>(),
      pick: row(3, { pending: true }),
      size: 0,
      refused: false,
    },
    {
      name: 'a divider cannot be picked',
      ids: new Set<string>(),
      pick: { kind: 'divider', id: 'div-1', label: '' } as ChatRow,
      size: 0,
      refused: false,
    },
  ])('$name', ({ ids, pick, size, refused }) => {
    const result = nextSelection(ids, pick);
    expect(result.ids.size).toBe(size);
    expect(result.refused).toBe(refused);
  });

  it('tells the person when the 101st is refused, and only then', () => {
    const onLimit = vi.fn();
    const view = renderHook(() => useSelection(onLimit));
    act(() => view.result.current.enter('messages', row(1)));
    act(() => {
      for (let n = 2; n <= 100; n += 1) expect(view.result.current.toggle(row(n))).toBe(true);
    });
    expect(onLimit).not.toHaveBeenCalled();
    act(() => expect(view.result.current.toggle(row(101))).toBe(false));
    expect(onLimit).toHaveBeenCalledTimes(1);
    expect(view.result.current.ids.size).toBe(100);
    expect(view.result.current.ids.has('m101')).toBe(false);
  });
});
