import type { ImMessage } from '@lurq/schemas';
import { color } from '../../../ui/tokens/color';
import { AttachedCardView } from '../cards/attached-card-view';
import { ReactionChips } from '../reactions/reaction-chips';
import { LinkPreviewCard } from './link-preview-card';
import { MarkdownMessage } from './markdown/markdown-message';
import { MessageText } from './message-text';
import { useChatPeople } from './use-chat-people';

/** What the content renderers read of a chat row. */
export interface RichRow {
  role: 'me' | 'ai' | 'them';
  markdown: boolean;
  text: string;
  messageId: string | null;
  message?: ImMessage;
}

export interface RichRowProps {
  row: RichRow;
  pressed: boolean;
}

const textColorOf = (role: RichRow['role']) =>
  role === 'me' ? color.bubbleMeText : role === 'ai' ? color.bubbleAiText : color.bubbleThemText;

/** The text of a text bubble: Markdown for AI messages written in it, else text with emoji, mentions and links. */
export function RichTextContent({ row }: RichRowProps) {
  const people = useChatPeople(row.message?.conversationId);
  const textColor = textColorOf(row.role);
  if (row.markdown) return <MarkdownMessage text={row.text} messageId={row.messageId} textColor={textColor} />;
  return (
    <MessageText text={row.text} messageId={row.messageId} mentionLabels={people.mentionLabels} textColor={textColor} />
  );
}

/** Under the text: the link preview the server made for it, and the live card the message carries. */
export function RichTextExtras({ row }: RichRowProps) {
  if (!row.message || !row.messageId) return null;
  return (
    <>
      <LinkPreviewCard
        displayPayload={row.message.displayPayload}
        messageId={row.messageId}
        textColor={textColorOf(row.role)}
      />
      <AttachedCardView message={row.message} />
    </>
  );
}

/** The reactions under a sent message, pressable. */
export function RowReactions({ row }: RichRowProps) {
  const people = useChatPeople(row.message?.conversationId);
  if (!row.message) return null;
  return (
    <ReactionChips
      message={row.message}
      myParticipantId={people.myParticipantId}
      chatNameOf={people.nameOf}
      align={row.role === 'me' ? 'end' : 'start'}
    />
  );
}
