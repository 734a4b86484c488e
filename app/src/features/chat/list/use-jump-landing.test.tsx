import type { JumpResult } from '@lurq/core';
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChatRow } from '../rows/chat-row-types';
import { createChatListStore } from './chat-list-store';
import { useJumpLanding } from './use-jump-landing';
import type { ListScroller } from './use-list-scroller';

const rowAt = (seq: number) => ({ kind: 'system', id: `r${seq}`, text: '', seq }) as ChatRow;
const rowsOf = (...seqs: number[]) => seqs.map(rowAt);

function setup(result: JumpResult, rows: readonly ChatRow[]) {
  const store = createChatListStore();
  const toast = vi.fn();
  const scrollToRow = vi.fn(() => true);
  const scroller = { scrollToRow } as unknown as ListScroller;
  const view = renderHook(
    ({ shown }) => useJumpLanding({ store, rows: shown, scroller, jumpToSeq: () => Promise.resolve(result), toast }),
    { initialProps: { shown: rows } },
  );
  return { store, toast, view };
}

describe('jumping to a message', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    {
      name: 'a target inside the shown rows',
      result: { kind: 'local' },
      rows: rowsOf(1, 2, 3),
      notice: null,
      lit: 'r2',
    },
    {
      name: 'a gap inside the shown range',
      result: { kind: 'missing' },
      rows: rowsOf(1, 3),
      notice: 'chat.jumpTargetMissing',
      lit: null,
    },
    {
      name: 'the exact message fetched around it',
      result: { kind: 'detached', landingSeq: 2, exact: true },
      rows: rowsOf(1, 2),
      notice: null,
      lit: 'r2',
    },
    {
      name: 'the nearest message instead',
      result: { kind: 'detached', landingSeq: 3, exact: false },
      rows: rowsOf(3, 4),
      notice: 'chat.jumpTargetNearby',
      lit: 'r3',
    },
    { name: 'a failed request', result: { kind: 'failed' }, rows: rowsOf(1, 2), notice: 'chat.jumpFailed', lit: null },
    {
      name: 'a request overtaken by another screen',
      result: { kind: 'stale' },
      rows: rowsOf(1, 2),
      notice: null,
      lit: null,
    },
  ] satisfies { name: string; result: JumpResult; rows: ChatRow[]; notice: string | null; lit: string | null }[])(
    'lands on $name',
    async ({ result, rows, notice, lit }) => {
      const { store, toast, view } = setup(result, rows);
      await act(() => view.result.current.jumpTo(2));
      act(() => vi.advanceTimersByTime(1_500));
      expect(toast.mock.calls.map(([key]) => key)).toEqual(notice ? [notice] : []);
      expect(store.getState().highlightedId).toBe(lit);
    },
  );

  it('tells of a landing that does not appear within 1500 ms, and not of one that does', async () => {
    const late = setup({ kind: 'local' }, rowsOf(5, 6));
    await act(() => late.view.result.current.jumpTo(2));
    act(() => vi.advanceTimersByTime(1_499));
    expect(late.toast).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(late.toast).toHaveBeenCalledWith('chat.jumpTargetMissing');

    const inTime = setup({ kind: 'local' }, rowsOf(5, 6));
    await act(() => inTime.view.result.current.jumpTo(2));
    act(() => vi.advanceTimersByTime(1_000));
    inTime.view.rerender({ shown: rowsOf(1, 2, 5, 6) });
    act(() => vi.advanceTimersByTime(5_000));
    expect(inTime.toast).not.toHaveBeenCalled();
  });
});
