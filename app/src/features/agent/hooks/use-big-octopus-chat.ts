import { createClientMessageId } from '@lurq/core';
import { useCallback, useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { useAppServices } from '../../../app/feature-api/app-services';
import { useScreenFocused } from '../../../app/feature-api/layout-hooks';

export type BigOctopusChatPhase = 'loading' | 'ready' | 'error' | 'terminal';

/** Whether the page's window has the focus and is shown, kept current. */
function useWindowFocused(): boolean {
  const read = () => document.visibilityState === 'visible' && document.hasFocus();
  const [focused, setFocused] = useState(read);
  useEffect(() => {
    const update = () => setFocused(read());
    window.addEventListener('focus', update);
    window.addEventListener('blur', update);
    document.addEventListener('visibilitychange', update);
    return () => {
      window.removeEventListener('focus', update);
      window.removeEventListener('blur', update);
      document.removeEventListener('visibilitychange', update);
    };
  }, []);
  return focused;
}

/** Strips what the composer may leave behind (object replacement characters, outer blanks). */
export const cleanBigOctopusText = (text: string) => text.replace(/\uFFFC/g, '').trim();

/** `useBigOctopusChat`: what the agent's conversation screen shows and does, over the shared store. */
export function useBigOctopusChat() {
  const store = useAppServices().stores.bigOctopus;
  const state = useStore(store);
  const screenFocused = useScreenFocused();
  const windowFocused = useWindowFocused();
  const conversationId = state.summary?.conversationId ?? null;
  const focused = screenFocused && windowFocused;

  useEffect(() => {
    if (!conversationId) return undefined;
    store.getState().setBigOctopusFocused(conversationId, focused);
    return () => store.getState().setBigOctopusFocused(conversationId, false);
  }, [store, conversationId, focused]);

  const phase: BigOctopusChatPhase =
    state.status === 'unavailable'
      ? 'terminal'
      : state.status === 'error'
        ? 'error'
        : !state.summary || state.historyStatus === 'loading'
          ? 'loading'
          : state.historyStatus === 'error'
            ? 'error'
            : 'ready';

  const send = useCallback(
    (typed: string) => {
      const text = cleanBigOctopusText(typed);
      const id = store.getState().summary?.conversationId;
      if (!text || !id) return false;
      void store.getState().sendBigOctopusText(id, createClientMessageId(), text);
      return true;
    },
    [store],
  );
  const retry = useCallback(
    (clientMessageId: string) => {
      const { summary, pending } = store.getState();
      const entry = pending.find((p) => p.clientMessageId === clientMessageId && p.status === 'failed');
      if (summary && entry)
        void store.getState().sendBigOctopusText(summary.conversationId, clientMessageId, entry.text);
    },
    [store],
  );

  return {
    phase,
    conversationId,
    hasConversation: !!conversationId,
    messages: state.messages,
    pending: state.pending,
    myParticipantId: state.summary?.myParticipantId ?? null,
    looking: state.looking !== null,
    latestRequest: state.latestRequest,
    hasMoreOlder: state.nextBeforeSeq !== null,
    send,
    retry,
    loadOlder: () => store.getState().loadOlderBigOctopusMessages(),
    reload: () => store.getState().refreshBigOctopus('baseline'),
  };
}
