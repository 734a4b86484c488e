import { createGroupSession, resolveApiBaseUrl, t } from '@lurq/core';
import { useCallback, useEffect, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';
import { useKeyboardOverlap } from '../../../ui/navigation/use-keyboard-overlap';
import { showToast } from '../../../ui/toast/toast-store';
import { createPrivateChatOpener } from './private-chat-opener';

export interface PrivateSheet {
  /** The sheet is up (it may still be sliding in). */
  open: boolean;
  /** The private chat drawn in the sheet; kept while the sheet slides away. */
  shownId: string | null;
  expanded: boolean;
  busy: boolean;
  request(): void;
  toggleSize(): void;
  close(): void;
  /** The sheet finished sliding away. */
  closed(): void;
}

interface SheetState {
  /** The group chat the state belongs to: entering another conversation starts closed. */
  forId: string;
  open: boolean;
  shownId: string | null;
  expanded: boolean;
}

const closedFor = (forId: string): SheetState => ({ forId, open: false, shownId: null, expanded: false });

/**
 * The private chat with the island's octopus, in a sheet over its group chat. `allowed`: the chat is a group
 * chat and the island grants "direct_ai"; losing it closes the sheet.
 */
export function usePrivateSheet(groupConversationId: string, allowed: boolean): PrivateSheet {
  const core = useCore();
  const messaging = core.messaging;
  const [stored, setState] = useState(() => closedFor(groupConversationId));
  const state = stored.forId === groupConversationId ? stored : closedFor(groupConversationId);
  // entering another conversation closes the sheet for good, so coming back does not bring it up again
  if (stored !== state) setState(state);
  const [busy, setBusy] = useState(false);
  const [opener] = useState(() =>
    createPrivateChatOpener({
      island: (id) => messaging.islands.getState().groups?.find((island) => island.conversationId === id),
      allowed: (id) => messaging.checks.requireIslandCapability(id, 'direct_ai'),
      crossRegion: (id) => messaging.checks.isCrossRegionGroup(id),
      groupSession: () =>
        createGroupSession(core.httpClient, { userNo: () => core.currentUserNo(), baseUrl: resolveApiBaseUrl }),
      registerConversation: (id, spaceNo) => messaging.islands.getState().registerConversation(id, spaceNo),
      onBusy: setBusy,
      fail: (error) =>
        showToast(messaging.islandErrors.handleIslandError(error, 'message') ?? t('group.privateChatFailed')),
    }),
  );
  // a request still running for the chat left behind opens nothing here
  useEffect(() => () => opener.cancel(), [opener, groupConversationId]);

  const close = useCallback(() => setState((s) => ({ ...s, open: false, expanded: false })), []);
  // losing "direct_ai" closes the sheet for good: getting it back does not bring it up again
  if (!allowed && stored.open) setState({ ...stored, open: false, expanded: false });
  const shown = state.open && allowed;
  // an on-screen keyboard would leave too little of the collapsed sheet
  const keyboardUp = useKeyboardOverlap() > 0;

  const request = useCallback(
    () =>
      void opener.open(groupConversationId, (conversationId) =>
        setState({ forId: groupConversationId, open: true, shownId: conversationId, expanded: false }),
      ),
    [opener, groupConversationId],
  );
  const toggleSize = useCallback(() => setState((s) => ({ ...s, expanded: !s.expanded })), []);
  const closed = useCallback(() => setState((s) => (s.open ? s : { ...s, shownId: null })), []);
  return {
    open: shown,
    shownId: state.shownId,
    expanded: state.expanded || (shown && keyboardUp),
    busy,
    request,
    toggleSize,
    close,
    closed,
  };
}
