import { isLightTextColor } from '@lurq/core';
import { parseMarkdownMessage, type MdBlock, type TableVariant } from '@lurq/core/markdown';
import { useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { color } from '../../../../ui/tokens/color';
import { fontFamily } from '../../../../ui/tokens/font-family';
import { useInlineEmojiCatalog } from '../inline-emoji';
import { useMessageLinkPress } from '../message-links';
import { renderInline, type InlineContext } from './markdown-inline';
import { MarkdownTable } from './markdown-table';
import { TextBarChartView } from './text-bar-chart-view';

const HEADING_SIZE = [20, 18, 17, 16, 16, 16] as const;
const HEADING_LINE = [27, 25, 24, 22, 22, 22] as const;
const DEFAULT_BUBBLE_WIDTH = 320;

export interface MarkdownMessageProps {
  text: string;
  messageId: string | null;
  textColor: string;
  variant?: TableVariant;
  /** The width tables are fitted to; measured from the message when absent. */
  bubbleWidth?: number;
  readOnlyLinks?: boolean;
}

interface BlockContext {
  inline: InlineContext;
  bubbleWidth: number;
  variant: TableVariant;
}

const codeCard: CSSProperties = {
  margin: '6px 0',
  padding: 8,
  borderRadius: 8,
  background: 'rgba(127,127,127,0.14)',
  fontFamily: fontFamily.mono,
  fontSize: 13,
};

function renderBlocks(blocks: readonly MdBlock[], context: BlockContext): ReactNode {
  return blocks.map((block, index) => {
    switch (block.type) {
      case 'paragraph':
        return (
          <p key={index} style={{ margin: '4px 0', whiteSpace: 'pre-wrap' }}>
            {renderInline(block.children, context.inline)}
          </p>
        );
      case 'heading': {
        const Tag = `h${block.level}` as const;
        return (
          <Tag
            key={index}
            style={{
              margin: '6px 0 4px',
              fontWeight: 700,
              fontSize: HEADING_SIZE[block.level - 1],
              lineHeight: `${HEADING_LINE[block.level - 1]}px`,
            }}
          >
            {renderInline(block.children, context.inline)}
          </Tag>
        );
      }
      case 'list': {
        const items = block.items.map((item, i) => <li key={i}>{renderBlocks(item, context)}</li>);
        const style: CSSProperties = { margin: '4px 0', paddingLeft: 22 };
        return block.ordered ? (
          <ol key={index} start={block.start} style={style}>
            {items}
          </ol>
        ) : (
          <ul key={index} style={style}>
            {items}
          </ul>
        );
      }
      case 'blockquote':
        return (
          <blockquote
            key={index}
            style={{ margin: '6px 0', paddingLeft: 10, borderLeft: '3px solid rgba(127,127,127,0.45)', opacity: 0.9 }}
          >
            {renderBlocks(block.children, context)}
          </blockquote>
        );
      case 'rule':
        return <hr key={index} style={{ border: 0, borderTop: '1px solid rgba(127,127,127,0.35)', margin: '8px 0' }} />;
      case 'code':
        return (
          <pre
            key={index}
            style={{
              ...codeCard,
              overflowX: context.variant === 'snapshot' ? 'visible' : 'auto',
              whiteSpace: context.variant === 'snapshot' ? 'pre-wrap' : 'pre',
            }}
          >
            <code>{block.text}</code>
          </pre>
        );
      case 'chart':
        return <TextBarChartView key={index} chart={block.chart} />;
      case 'table':
        return (
          <MarkdownTable
            key={index}
            table={block.table}
            bubbleWidth={context.bubbleWidth}
            variant={context.variant}
            context={context.inline}
          />
        );
    }
  });
}

/**
 * An AI message written in Markdown. The text is parsed with raw HTML off into a tree of safe nodes and drawn
 * as React elements; nothing of it is ever handed to the page as markup.
 */
export function MarkdownMessage({
  text,
  messageId,
  textColor,
  variant = 'bubble',
  bubbleWidth,
  readOnlyLinks = false,
}: MarkdownMessageProps) {
  const catalog = useInlineEmojiCatalog();
  const pressLink = useMessageLinkPress();
  const blocks = useMemo(() => parseMarkdownMessage(text, catalog), [text, catalog]);
  const ref = useRef<HTMLDivElement>(null);
  const [measured, setMeasured] = useState<number | null>(null);
  useLayoutEffect(() => {
    const node = ref.current;
    if (bubbleWidth !== undefined || !node || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => setMeasured(node.clientWidth || null));
    observer.observe(node);
    return () => observer.disconnect();
  }, [bubbleWidth]);

  const context: BlockContext = {
    inline: {
      linkColor: isLightTextColor(textColor) ? textColor : color.accentText,
      onLinkPress: readOnlyLinks ? undefined : (url) => pressLink(url, messageId),
      emojiSize: 20,
    },
    bubbleWidth: bubbleWidth ?? measured ?? DEFAULT_BUBBLE_WIDTH,
    variant,
  };
  return (
    <div ref={ref} data-markdown="" style={{ color: textColor, overflowWrap: 'anywhere', minWidth: 0 }}>
      {renderBlocks(blocks, context)}
    </div>
  );
}
