import type { MdInline } from '@lurq/core/markdown';
import { Fragment, type ReactNode } from 'react';
import { fontFamily } from '../../../../ui/tokens/font-family';
import { InlineEmojiImage } from '../inline-emoji';
import { MessageLink } from '../message-link';

export interface InlineContext {
  linkColor: string;
  onLinkPress?: (url: string) => void;
  emojiSize: number;
}

/** Inline Markdown as React nodes: texts stay texts, links pass the link gate again, pictures come from the catalogue. */
export function renderInline(nodes: readonly MdInline[], context: InlineContext): ReactNode {
  return nodes.map((node, index) => {
    switch (node.type) {
      case 'text':
        return <Fragment key={index}>{node.text}</Fragment>;
      case 'emoji':
        return <InlineEmojiImage key={index} emoji={node.emoji} size={context.emojiSize} />;
      case 'strong':
        return <strong key={index}>{renderInline(node.children, context)}</strong>;
      case 'em':
        return <em key={index}>{renderInline(node.children, context)}</em>;
      case 'strike':
        return <s key={index}>{renderInline(node.children, context)}</s>;
      case 'code':
        return (
          <code
            key={index}
            style={{
              fontFamily: fontFamily.mono,
              background: 'rgba(127,127,127,0.16)',
              borderRadius: 4,
              padding: '0 4px',
            }}
          >
            {node.text}
          </code>
        );
      case 'link':
        return (
          <MessageLink key={index} url={node.url} onPress={context.onLinkPress} style={{ color: context.linkColor }}>
            {renderInline(node.children, context)}
          </MessageLink>
        );
      case 'softbreak':
        return <Fragment key={index}>{'\n'}</Fragment>;
      case 'hardbreak':
        return <br key={index} />;
    }
  });
}
