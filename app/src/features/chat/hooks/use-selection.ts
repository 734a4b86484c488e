import { IM_DELETE_FOR_ME_MAX_BATCH } from '@lurq/schemas';
import { useCallback, useMemo, useRef, useState } from 'react';
import type { ChatRow } from '../rows/chat-row-types';

export type SelectionMode = 'messages' | 'screenshot';

/** Most messages one selection may hold, in either mode. */
export const SELECTION_LIMIT = IM_DELETE_FOR_ME_MAX_BATCH;

export interface Selection {
  mode: SelectionMode | null;
  ids: ReadonlySet<string>;
  /** Enters selection mode with the pressed row picked (the action menu's multi-select). */
  enter(mode: SelectionMode, row?: ChatRow): void;
  exit(): void;
  /** Picks or drops a row; answers false when the limit refused it. */
  toggle(row: ChatRow): boolean;
}

const selectable = (row: ChatRow) =>
  row.kind !== 'divider' && !(row.kind === 'message' && row.pending) && (row.kind !== 'message' || !!row.messageId);

const idOf = (row: ChatRow) => (row.kind === 'message' ? row.messageId! : row.id);

export function nextSelection(ids: ReadonlySet<string>, row: ChatRow): { ids: ReadonlySet<string>; refused: boolean } {
  if (!selectable(row)) return { ids, refused: false };
  const id = idOf(row);
  const next = new Set(ids);
  if (next.has(id)) {
    next.delete(id);
    return { ids: next, refused: false };
  }
  if (next.size >= SELECTION_LIMIT) return { ids, refused: true };
  next.add(id);
  return { ids: next, refused: false };
}

export function useSelection(onLimit: () => void): Selection {
  const [mode, setMode] = useState<SelectionMode | null>(null);
  const [ids, setIdsState] = useState<ReadonlySet<string>>(new Set());
  const current = useRef(ids);
  const setIds = useCallback((next: ReadonlySet<string>) => {
    current.current = next;
    setIdsState(next);
  }, []);
  const enter = useCallback(
    (next: SelectionMode, row?: ChatRow) => {
      setMode(next);
      setIds(row && selectable(row) ? new Set([idOf(row)]) : new Set());
    },
    [setIds],
  );
  const exit = useCallback(() => {
    setMode(null);
    setIds(new Set());
  }, [setIds]);
  const toggle = useCallback(
    (row: ChatRow) => {
      const result = nextSelection(current.current, row);
      setIds(result.ids);
      if (result.refused) onLimit();
      return !result.refused;
    },
    [onLimit, setIds],
  );
  return useMemo(() => ({ mode, ids, enter, exit, toggle }), [mode, ids, enter, exit, toggle]);
}
