import { createArchiveApi, mergeArchiveMessages, type ArchivePage, type ArchivePeople } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';
import { useLatest } from '../../../ui/hooks/use-latest';

export interface ArchiveHistory {
  status: 'loading' | 'ready' | 'error';
  /** "latest": the newest messages and what was paged in above them; "around": the window around a chosen hit. */
  mode: 'latest' | 'around';
  messages: ImMessage[];
  people: ArchivePeople;
  hasMoreBefore: boolean;
  loadingOlder: boolean;
  olderFailed: boolean;
  targetSeq: number | null;
}

const NO_PEOPLE: ArchivePeople = { myParticipantId: null, participants: [] };

const INITIAL: ArchiveHistory = {
  status: 'loading',
  mode: 'latest',
  messages: [],
  people: NO_PEOPLE,
  hasMoreBefore: false,
  loadingOlder: false,
  olderFailed: false,
  targetSeq: null,
};

function latestState(page: ArchivePage): ArchiveHistory {
  return {
    ...INITIAL,
    status: 'ready',
    messages: mergeArchiveMessages([], page.items),
    people: { myParticipantId: page.myParticipantId ?? null, participants: page.participants ?? [] },
    hasMoreBefore: page.hasMore === true,
  };
}

/**
 * The archive's messages. Every read carries the generation it started in; a read that a later jump, return to
 * the latest messages or page change overtook is dropped instead of being mixed into the newer list.
 */
export function useArchiveHistory(spaceNo: string) {
  const core = useCore();
  const api = useMemo(() => createArchiveApi(core.httpClient), [core.httpClient]);
  const [state, setState] = useState<ArchiveHistory>(INITIAL);
  const generation = useRef(0);
  const latest = useLatest(state);

  const fetchLatest = useCallback(
    (mine: number) =>
      api.fetchMessages(spaceNo).then(
        (page) => {
          if (mine === generation.current) setState(latestState(page));
        },
        () => {
          if (mine === generation.current) setState((s) => ({ ...s, status: 'error' }));
        },
      ),
    [api, spaceNo],
  );

  const showLatest = useCallback(() => {
    setState((s) => ({ ...INITIAL, people: s.people }));
    return fetchLatest(++generation.current);
  }, [fetchLatest]);

  const jumpTo = useCallback(
    async (seq: number) => {
      const mine = ++generation.current;
      setState((s) => ({ ...INITIAL, people: s.people, mode: 'around', targetSeq: seq }));
      try {
        const window = await api.fetchMessagesAround(spaceNo, seq);
        if (mine !== generation.current) return;
        setState((s) => ({
          ...s,
          status: 'ready',
          messages: mergeArchiveMessages([], window.items),
          hasMoreBefore: window.hasMoreBefore,
        }));
      } catch {
        if (mine === generation.current) setState((s) => ({ ...s, status: 'error' }));
      }
    },
    [api, spaceNo],
  );

  const loadOlder = useCallback(async () => {
    const current = latest.current;
    const oldest = current.messages[0]?.conversationSeq;
    if (current.status !== 'ready' || current.loadingOlder || !current.hasMoreBefore || oldest === undefined) return;
    const mine = generation.current;
    setState((s) => ({ ...s, loadingOlder: true, olderFailed: false }));
    try {
      const page = await api.fetchMessages(spaceNo, { beforeSeq: oldest });
      if (mine !== generation.current) return;
      setState((s) => ({
        ...s,
        loadingOlder: false,
        messages: mergeArchiveMessages(s.messages, page.items),
        hasMoreBefore: page.hasMore === true && page.items.length > 0,
      }));
    } catch {
      if (mine === generation.current) setState((s) => ({ ...s, loadingOlder: false, olderFailed: true }));
    }
  }, [api, spaceNo, latest]);

  useEffect(() => {
    void fetchLatest(++generation.current);
    return () => {
      generation.current += 1;
    };
  }, [fetchLatest]);

  const retry = useCallback(() => {
    const current = latest.current;
    if (current.mode === 'around' && current.targetSeq !== null) void jumpTo(current.targetSeq);
    else void showLatest();
  }, [jumpTo, showLatest, latest]);

  return { ...state, api, showLatest, jumpTo, loadOlder, retry };
}
