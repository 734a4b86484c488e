import type { ArchiveApi } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { useEffect, useState } from 'react';

export interface ArchiveSearch {
  status: 'idle' | 'searching' | 'ready' | 'error';
  results: ImMessage[];
}

const SEARCH_DELAY_MS = 300;
const IDLE: ArchiveSearch = { status: 'idle', results: [] };
const SEARCHING: ArchiveSearch = { status: 'searching', results: [] };

/** The archive's messages holding the keyword, newest first; an answer for a keyword since replaced is dropped. */
export function useArchiveSearch(api: ArchiveApi, spaceNo: string, keyword: string): ArchiveSearch {
  const [answer, setAnswer] = useState<{ keyword: string; search: ArchiveSearch } | null>(null);
  const trimmed = keyword.trim();

  useEffect(() => {
    if (!trimmed) return;
    let current = true;
    const timer = setTimeout(() => {
      api.searchMessages(spaceNo, { keyword: trimmed }).then(
        (page) => {
          if (current) setAnswer({ keyword: trimmed, search: { status: 'ready', results: [...page.items].reverse() } });
        },
        () => {
          if (current) setAnswer({ keyword: trimmed, search: { status: 'error', results: [] } });
        },
      );
    }, SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [api, spaceNo, trimmed]);

  if (!trimmed) return IDLE;
  return answer?.keyword === trimmed ? answer.search : SEARCHING;
}
