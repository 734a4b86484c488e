import { isAllowedMediaUrl } from '@lurq/core';
import { color } from '../../../ui/tokens/color';
import type { MessageRow } from '../rows/chat-row-types';
import { chatTextBubbleStyle } from './bubble-style';
import { useChatRowHooks } from './row-renderers';

/**
 * A text bubble. The text is plain text nodes (never markup) until a rich-text renderer is registered; the
 * extras (link preview, receipts, attached cards) come from their renderers, and the reactions sit inside.
 */
export function TextBubble({ row, pressed }: { row: MessageRow; pressed: boolean }) {
  const { TextContent, TextExtras, Reactions } = useChatRowHooks();
  return (
    <div data-testid="chat-text-bubble" style={chatTextBubbleStyle(row.role, pressed)}>
      {TextContent ? <TextContent row={row} pressed={pressed} /> : row.text}
      {TextExtras ? <TextExtras row={row} pressed={pressed} /> : null}
      {row.hasReactions ? <ReactionsSlot row={row} pressed={pressed} Reactions={Reactions} /> : null}
    </div>
  );
}

function ReactionsSlot({
  row,
  pressed,
  Reactions,
}: {
  row: MessageRow;
  pressed: boolean;
  Reactions: ReturnType<typeof useChatRowHooks>['Reactions'];
}) {
  return Reactions ? <Reactions row={row} pressed={pressed} /> : <ReactionCounts row={row} />;
}

/** Read-only counts of each reaction, as the server sent them. */
export function ReactionCounts({ row }: { row: MessageRow }) {
  const mine = row.role === 'me';
  return (
    <div
      data-testid="chat-reactions"
      style={{ display: 'flex', flexWrap: 'wrap', gap: 4, marginTop: 6, maxWidth: 260 }}
    >
      {row.reactions.map((reaction) => (
        <span
          key={reaction.reactionTypeId}
          style={{
            display: 'inline-flex',
            alignItems: 'center',
            gap: 3,
            padding: '1px 7px',
            borderRadius: 999,
            fontSize: 12,
            lineHeight: '20px',
            background: mine ? 'rgba(255, 255, 255, 0.2)' : color.bgSubtle,
            color: 'inherit',
          }}
        >
          {reaction.assetUrl && isAllowedMediaUrl(reaction.assetUrl) ? (
            <img
              src={reaction.assetUrl}
              alt={reaction.labelUs ?? reaction.reactionTypeId}
              style={{ width: 16, height: 16 }}
            />
          ) : (
            <span>{reaction.emoji ?? reaction.labelUs ?? reaction.reactionTypeId}</span>
          )}
          <span>{reaction.count}</span>
        </span>
      ))}
    </div>
  );
}
