import { useCallback, useEffect, useRef } from 'react';
import type { JumpResult } from '@lurq/core';
import { useStore } from 'zustand';
import { useLatest } from '../../../ui/hooks/use-latest';
import type { ChatRow } from '../rows/chat-row-types';
import type { ChatListStore } from './chat-list-store';
import { HIGHLIGHT_MS, JUMP_LANDING_WAIT_MS } from './scroll-policy';
import type { ListScroller } from './use-list-scroller';

const rowSeq = (row: ChatRow) => (row.kind === 'divider' ? null : row.seq);

/**
 * A jump: ask the engine, then wait up to 1500 ms for the landing row, bring it to the middle (twice, the
 * second after its layout), highlight it for 1600 ms and offer the way back to the latest messages. A newer
 * jump cancels the steps of an older one.
 */
export function useJumpLanding(input: {
  store: ChatListStore;
  rows: readonly ChatRow[];
  scroller: ListScroller;
  jumpToSeq(seq: number): Promise<JumpResult>;
  toast(key: string): void;
}) {
  const { store, rows, scroller } = input;
  const latest = useLatest(input);
  const number = useRef(0);
  const waitTimer = useRef<number | null>(null);
  const highlightTimer = useRef<number | null>(null);
  const frames = useRef<number[]>([]);
  const target = useStore(store, (s) => s.landingTarget);

  const clearTimers = useCallback(() => {
    if (waitTimer.current !== null) window.clearTimeout(waitTimer.current);
    if (highlightTimer.current !== null) window.clearTimeout(highlightTimer.current);
    for (const frame of frames.current) cancelAnimationFrame(frame);
    waitTimer.current = null;
    highlightTimer.current = null;
    frames.current = [];
  }, []);
  useEffect(() => clearTimers, [clearTimers]);

  const jumpTo = useCallback(
    async (seq: number) => {
      const mine = (number.current += 1);
      clearTimers();
      const result = await latest.current.jumpToSeq(seq);
      if (mine !== number.current) return;
      if (result.kind === 'stale') return;
      if (result.kind === 'missing') return latest.current.toast('chat.jumpTargetMissing');
      if (result.kind === 'failed') return latest.current.toast('chat.jumpFailed');
      if (result.kind === 'detached' && !result.exact) latest.current.toast('chat.jumpTargetNearby');
      const landing = result.kind === 'detached' ? result.landingSeq : seq;
      store.setState({ landingTarget: { seq: landing, number: mine } });
      waitTimer.current = window.setTimeout(() => {
        waitTimer.current = null;
        if (mine !== number.current || store.getState().landingTarget?.number !== mine) return;
        store.setState({ landingTarget: null });
        latest.current.toast('chat.jumpTargetMissing');
      }, JUMP_LANDING_WAIT_MS);
    },
    [clearTimers, latest, store],
  );

  useEffect(() => {
    if (!target || target.number !== number.current) return;
    const row = rows.find((candidate) => rowSeq(candidate) === target.seq);
    if (!row) return;
    if (waitTimer.current !== null) window.clearTimeout(waitTimer.current);
    waitTimer.current = null;
    const mine = target.number;
    const land = () => {
      if (mine === number.current) scroller.scrollToRow(row.id);
    };
    frames.current.push(
      requestAnimationFrame(() => {
        land();
        frames.current.push(requestAnimationFrame(land));
      }),
    );
    store.setState({ landingTarget: null, highlightedId: row.id, landed: true });
    highlightTimer.current = window.setTimeout(() => store.setState({ highlightedId: null }), HIGHLIGHT_MS);
  }, [rows, target, scroller, store]);

  const endLanding = useCallback(() => {
    number.current += 1;
    clearTimers();
    store.setState({ landingTarget: null, landed: false, highlightedId: null });
  }, [clearTimers, store]);

  return { jumpTo, endLanding };
}
