import { useEffect } from 'react';
import { useNavigate, useParams, useSearchParams } from 'react-router';
import { useCoreStore } from '../../../app/feature-api/app-services';
import { goBackOrHome, useScreenFocused, useSplitLayout } from '../../../app/feature-api/layout-hooks';
import { color } from '../../../ui/tokens/color';
import { ChatScreen } from '../components/chat-screen';

/** A finite number from the query, or none. */
export function parseJumpSeq(value: string | null): number | null {
  if (value === null || value.trim() === '') return null;
  const seq = Number(value);
  return Number.isFinite(seq) ? seq : null;
}

/**
 * "/chat/group/[conversationId]" and "/chat/dm/[conversationId]". A window wide enough for the split layout
 * does not show the page: it selects the conversation for the split pane and goes back, so the chat opens
 * beside the list.
 */
export function ChatRoute({ kind }: { kind: 'group' | 'dm' }) {
  const { conversationId = '' } = useParams();
  const [search] = useSearchParams();
  const jumpSeq = parseJumpSeq(search.get('jumpSeq'));
  const split = useSplitLayout().mode === 'split';
  const focused = useScreenFocused();
  const select = useCoreStore('splitPane', (s) => s.select);
  const navigate = useNavigate();

  useEffect(() => {
    if (!split || !focused || !conversationId) return;
    select(conversationId, kind, jumpSeq);
    goBackOrHome(navigate);
  }, [split, focused, conversationId, kind, jumpSeq, select, navigate]);

  if (split || !conversationId) return <div style={{ height: '100%', background: color.bgApp }} />;
  return <ChatScreen key={conversationId} conversationId={conversationId} kind={kind} jumpSeq={jumpSeq} />;
}
