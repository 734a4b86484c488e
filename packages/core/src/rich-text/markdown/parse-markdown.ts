import createMarkdownIt, { type MarkdownIt, type Token } from 'markdown-it';
import { splitInlineEmoji, type InlineEmojiCatalog } from '../../emoji/inline-emoji.ts';
import { splitTextSegments } from '../find-links.ts';
import { normalizeUrl } from '../normalize-url.ts';
import type { MdBlock, MdInline, MdTable, MdTableAlign } from './markdown-nodes.ts';
import { parseTextBarChart } from './text-bar-chart.ts';

let parser: MarkdownIt | null = null;

// Built on first use so the parser stays out of bundles that never draw Markdown. Raw HTML off: tags in the text
// stay text. Bare addresses are found by our own link finder (same rules as plain messages), so linkify stays off.
function markdownParser(): MarkdownIt {
  if (!parser) {
    parser = new createMarkdownIt('default', { html: false, linkify: false, typographer: true });
    parser.disable('smartquotes');
    parser.validateLink = (url) => normalizeUrl(url) !== null;
  }
  return parser;
}

type InlineSink = MdInline[];

function pushPlain(sink: InlineSink, text: string, catalog: InlineEmojiCatalog, inLink: boolean) {
  const runs = inLink ? [{ kind: 'text' as const, text }] : splitTextSegments(text);
  for (const run of runs) {
    if (run.kind === 'link') {
      sink.push({ type: 'link', url: run.url, children: [{ type: 'text', text: run.display }] });
      continue;
    }
    for (const part of splitInlineEmoji(run.text, catalog)) {
      if ('emoji' in part) sink.push({ type: 'emoji', emoji: part.emoji, token: part.token });
      else if (part.text) sink.push({ type: 'text', text: part.text });
    }
  }
}

const WRAPPERS: Record<string, 'strong' | 'em' | 'strike'> = {
  strong_open: 'strong',
  em_open: 'em',
  s_open: 'strike',
};

function convertInline(tokens: readonly Token[], catalog: InlineEmojiCatalog): MdInline[] {
  const root: InlineSink = [];
  const stack: { sink: InlineSink; node: MdInline | null; inLink: boolean }[] = [
    { sink: root, node: null, inLink: false },
  ];
  let pending = '';
  const top = () => stack[stack.length - 1]!;
  const flush = () => {
    if (pending) pushPlain(top().sink, pending, catalog, top().inLink);
    pending = '';
  };
  const open = (node: MdInline & { children: MdInline[] }, inLink: boolean) => {
    flush();
    top().sink.push(node);
    stack.push({ sink: node.children, node, inLink });
  };
  const close = () => {
    flush();
    if (stack.length > 1) stack.pop();
  };

  for (const token of tokens) {
    const wrapper = WRAPPERS[token.type];
    if (wrapper) open({ type: wrapper, children: [] }, top().inLink);
    else if (token.type.endsWith('_close')) close();
    else if (token.type === 'link_open') {
      const url = normalizeUrl(String(token.attrGet('href') ?? ''));
      // a link the gate refuses keeps only its text
      if (url) open({ type: 'link', url, children: [] }, true);
      else {
        flush();
        stack.push({ sink: top().sink, node: null, inLink: top().inLink });
      }
    } else if (token.type === 'text' || token.type === 'text_special' || token.type === 'html_inline') {
      pending += token.content;
    } else if (token.type === 'image') {
      pending += token.children ? token.children.map((c) => c.content).join('') : token.content;
    } else if (token.type === 'code_inline') {
      flush();
      top().sink.push({ type: 'code', text: token.content });
    } else if (token.type === 'softbreak' || token.type === 'hardbreak') {
      flush();
      top().sink.push({ type: token.type });
    } else {
      pending += token.content;
    }
  }
  while (stack.length > 1) close();
  flush();
  return root;
}

function alignOf(token: Token): MdTableAlign {
  const style = String(token.attrGet('style') ?? '');
  const match = /text-align:\s*(left|center|right)/.exec(style);
  return (match?.[1] as MdTableAlign | undefined) ?? null;
}

interface Cursor {
  tokens: readonly Token[];
  at: number;
}

function readTable(cursor: Cursor, catalog: InlineEmojiCatalog): MdTable {
  const table: MdTable = { header: [], rows: [], align: [] };
  let row: ReturnType<typeof convertInline>[] | null = null;
  let inHead = false;
  for (; cursor.at < cursor.tokens.length; cursor.at += 1) {
    const token = cursor.tokens[cursor.at]!;
    if (token.type === 'table_close') break;
    if (token.type === 'thead_open') inHead = true;
    else if (token.type === 'thead_close') inHead = false;
    else if (token.type === 'tr_open') row = [];
    else if (token.type === 'tr_close' && row) {
      if (inHead) table.header = row;
      else table.rows.push(row);
      row = null;
    } else if (token.type === 'th_open' && inHead) table.align.push(alignOf(token));
    else if (token.type === 'inline' && row) row.push(convertInline(token.children ?? [], catalog));
  }
  return table;
}

function readBlocks(cursor: Cursor, catalog: InlineEmojiCatalog, until: string | null): MdBlock[] {
  const blocks: MdBlock[] = [];
  for (; cursor.at < cursor.tokens.length; cursor.at += 1) {
    const token = cursor.tokens[cursor.at]!;
    if (until !== null && token.type === until) return blocks;
    switch (token.type) {
      case 'inline':
        blocks.push({ type: 'paragraph', children: convertInline(token.children ?? [], catalog) });
        break;
      case 'heading_open': {
        const level = Number(token.tag.slice(1)) as 1 | 2 | 3 | 4 | 5 | 6;
        const inline = cursor.tokens[cursor.at + 1];
        blocks.push({ type: 'heading', level, children: convertInline(inline?.children ?? [], catalog) });
        cursor.at += 2;
        break;
      }
      case 'bullet_list_open':
      case 'ordered_list_open': {
        const ordered = token.type === 'ordered_list_open';
        const close = ordered ? 'ordered_list_close' : 'bullet_list_close';
        const start = Number(token.attrGet('start') ?? 1);
        const items: MdBlock[][] = [];
        let tight = true;
        for (cursor.at += 1; cursor.at < cursor.tokens.length; cursor.at += 1) {
          const inner = cursor.tokens[cursor.at]!;
          if (inner.type === close) break;
          if (inner.type !== 'list_item_open') continue;
          const paragraph = cursor.tokens[cursor.at + 1];
          if (paragraph?.type === 'paragraph_open' && !paragraph.hidden) tight = false;
          cursor.at += 1;
          items.push(readBlocks(cursor, catalog, 'list_item_close'));
        }
        blocks.push({ type: 'list', ordered, start: Number.isFinite(start) ? start : 1, tight, items });
        break;
      }
      case 'blockquote_open':
        cursor.at += 1;
        blocks.push({ type: 'blockquote', children: readBlocks(cursor, catalog, 'blockquote_close') });
        break;
      case 'hr':
        blocks.push({ type: 'rule' });
        break;
      case 'fence':
      case 'code_block': {
        const text = token.content.replace(/\n$/, '');
        const chart = parseTextBarChart(text);
        blocks.push(chart ? { type: 'chart', chart } : { type: 'code', text });
        break;
      }
      case 'table_open':
        cursor.at += 1;
        blocks.push({ type: 'table', table: readTable(cursor, catalog) });
        break;
      case 'html_block':
        blocks.push({ type: 'paragraph', children: [{ type: 'text', text: token.content }] });
        break;
      default:
        break;
    }
  }
  return blocks;
}

/** Parses an AI message's Markdown into the safe node tree its view draws. */
export function parseMarkdownMessage(text: string, catalog: InlineEmojiCatalog): MdBlock[] {
  const tokens = markdownParser().parse(text, {});
  return readBlocks({ tokens, at: 0 }, catalog, null);
}

const BLOCK_LINE = /^ {0,3}([-*+\u2022\u00B7] |\d{1,3}[.)] |#{1,6} |>|```|~~~|\|)/m;

/** Texts with block elements take the full message column. */
export function hasBlockMarkdown(text: string): boolean {
  return BLOCK_LINE.test(text);
}
