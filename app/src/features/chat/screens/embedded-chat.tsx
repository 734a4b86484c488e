import type { EmbeddedChatProps } from '../../../app/feature-api/feature-manifest';
import { ChatScreen } from '../components/chat-screen';

/** The chat in the split layout's right pane. */
export function EmbeddedChat({ conversationId, kind, jumpSeq }: EmbeddedChatProps) {
  return <ChatScreen conversationId={conversationId} kind={kind} jumpSeq={jumpSeq} embedded />;
}
