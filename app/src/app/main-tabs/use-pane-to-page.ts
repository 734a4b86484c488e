import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices } from '../feature-api/app-services';
import { useScreenFocused } from '../stack/screen-focus';

/** The page address of a split pane's chat. */
export function chatPagePath(conversationId: string, kind: 'group' | 'dm', jumpSeq: number | null): string {
  const path = `/chat/${kind}/${encodeURIComponent(conversationId)}`;
  return jumpSeq === null ? path : `${path}?jumpSeq=${jumpSeq}`;
}

/**
 * A window narrowed below the split layout turns the pane's chat into a page over the list, which stays
 * mounted below it, so Back returns to the list where it was.
 */
export function usePaneToPage(split: boolean): void {
  const { stores } = useAppServices();
  const navigate = useNavigate();
  const focused = useScreenFocused();
  const wasSplit = useRef(split);
  useEffect(() => {
    const narrowed = wasSplit.current && !split;
    wasSplit.current = split;
    if (!narrowed || !focused) return;
    const { conversationId, kind, jumpSeq } = stores.splitPane.getState();
    if (!conversationId || !kind) return;
    stores.splitPane.getState().clear();
    void navigate(chatPagePath(conversationId, kind, jumpSeq));
  }, [split, focused, stores, navigate]);
}
