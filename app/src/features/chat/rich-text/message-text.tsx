import { buildRichSpans, isLightTextColor } from '@lurq/core';
import { useMemo, type CSSProperties } from 'react';
import { color } from '../../../ui/tokens/color';
import { weight } from '../../../ui/tokens/tokens';
import { InlineEmojiImage, useInlineEmojiCatalog } from './inline-emoji';
import { MessageLink } from './message-link';
import { useMessageLinkPress } from './message-links';

export interface MessageTextProps {
  text: string;
  /** The message the links belong to (sent with the link check); null for texts outside a message. */
  messageId: string | null;
  /** The chat's mention labels (display names of its people and AI). */
  mentionLabels?: readonly string[];
  /** The bubble's text colour: on a light text colour mentions and links keep it, else they are violet. */
  textColor: string;
  /** Links are found and drawn (the launch settings' `linkEnabled`). */
  linksEnabled?: boolean;
  /** Links are drawn but do not open (posters, previews). */
  readOnlyLinks?: boolean;
  emojiSize?: number;
  style?: CSSProperties;
}

/**
 * A message text as text nodes, catalogue pictures, bold mentions and checked links. Nothing of the text is ever
 * read as markup: a "<script>" in a message is shown as those characters.
 */
export function MessageText({
  text,
  messageId,
  mentionLabels,
  textColor,
  linksEnabled = true,
  readOnlyLinks = false,
  emojiSize = 24,
  style,
}: MessageTextProps) {
  const catalog = useInlineEmojiCatalog();
  const pressLink = useMessageLinkPress();
  const spans = useMemo(
    () => buildRichSpans(text, { catalog, mentionLabels: mentionLabels ?? [], linksEnabled }),
    [text, catalog, mentionLabels, linksEnabled],
  );
  const accent = isLightTextColor(textColor) ? textColor : color.accentText;
  const onPress = readOnlyLinks ? undefined : (url: string) => pressLink(url, messageId);
  return (
    <span style={{ color: textColor, whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', ...style }}>
      {spans.map((span, index) => {
        switch (span.type) {
          case 'text':
            return span.text;
          case 'emoji':
            return <InlineEmojiImage key={index} emoji={span.emoji} size={emojiSize} />;
          case 'mention':
            return (
              <span key={index} data-mention="" style={{ fontWeight: weight.bold, color: accent }}>
                {span.text}
              </span>
            );
          case 'link':
            return (
              <MessageLink key={index} url={span.url} onPress={onPress} style={{ color: accent }}>
                {span.display}
              </MessageLink>
            );
        }
      })}
    </span>
  );
}
