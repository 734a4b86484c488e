import {
  highlightSegments,
  messageText,
  searchPreviewText,
  splitInlineEmoji,
  type InlineEmojiCatalog,
} from '@lurq/core';
import { IM_TEXT_FORMAT_MARKDOWN, type ImMessage } from '@lurq/schemas';
import { color } from '../../../ui/tokens/color';
import { InlineEmojiImage } from '../rich-text/inline-emoji';

const isMarkdown = (message: ImMessage) =>
  message.messageType === 'TEXT' && message.displayPayload?.format === IM_TEXT_FORMAT_MARKDOWN;

/** A result's text cut around its first hit, the hits in bold accent and inline emoji as small pictures. */
export function SearchMessagePreview({
  message,
  keyword,
  emoji,
}: {
  message: ImMessage;
  keyword: string;
  emoji: InlineEmojiCatalog;
}) {
  const raw = messageText(message);
  const text = searchPreviewText(raw, keyword, isMarkdown(message));
  return (
    <span data-testid="chat-search-preview">
      {highlightSegments(text, keyword).map((segment, index) =>
        segment.hit ? (
          <b key={index} style={{ color: color.accentText, fontWeight: 700 }}>
            {segment.text}
          </b>
        ) : (
          splitInlineEmoji(segment.text, emoji).map((part, n) =>
            'emoji' in part ? (
              <InlineEmojiImage key={`${index}-${n}`} emoji={part.emoji} size={18} />
            ) : (
              <span key={`${index}-${n}`}>{part.text}</span>
            ),
          )
        ),
      )}
    </span>
  );
}
