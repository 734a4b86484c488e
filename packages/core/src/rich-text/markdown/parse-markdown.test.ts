import { describe, expect, it } from 'vitest';
import { createInlineEmojiCatalog } from '../../emoji/inline-emoji.ts';
import { normalizeUrl } from '../normalize-url.ts';
import type { MdBlock, MdInline } from './markdown-nodes.ts';
import { hasBlockMarkdown, parseMarkdownMessage } from './parse-markdown.ts';

const catalog = createInlineEmojiCatalog([
  { id: 'smile', label: 'Smile', aliases: [], renderType: 'image', assetUrl: 'https://cdn.test/smile.png' },
]);

/** Every link in a tree, and every node type met, walking blocks, inlines, list items and table cells. */
function walk(blocks: readonly MdBlock[]) {
  const links: string[] = [];
  const types = new Set<string>();
  const inline = (nodes: readonly MdInline[]) => {
    for (const node of nodes) {
      types.add(node.type);
      if (node.type === 'link') links.push(node.url);
      if ('children' in node) inline(node.children);
    }
  };
  const block = (list: readonly MdBlock[]) => {
    for (const node of list) {
      types.add(node.type);
      if (node.type === 'paragraph' || node.type === 'heading') inline(node.children);
      if (node.type === 'blockquote') block(node.children);
      if (node.type === 'list') node.items.forEach(block);
      if (node.type === 'table') [node.table.header, ...node.table.rows].flat().forEach(inline);
    }
  };
  block(blocks);
  return { links, types };
}

/** The visible text of a tree, one line per block. */
function textOf(blocks: readonly MdBlock[]): string {
  const inline = (nodes: readonly MdInline[]): string =>
    nodes
      .map((n) =>
        n.type === 'text' || n.type === 'code'
          ? n.text
          : n.type === 'emoji'
            ? `<${n.emoji.id}>`
            : 'children' in n
              ? inline(n.children)
              : ' ',
      )
      .join('');
  return blocks.map((b) => ('children' in b && b.type !== 'blockquote' ? inline(b.children) : b.type)).join('\n');
}

describe('Markdown for AI messages: nothing unsafe leaves the tree', () => {
  it.each([
    ['[go](javascript:window.__y=1)', [], '[go](javascript:window.__y=1)'],
    ['<img src=x onerror="window.__x=1"> [smile]', [], '<img src=x onerror="window.__x=1"> <smile>'],
    ['<script>window.__x=2</script>', [], '<script>window.__x=2</script>'],
    ['![pic](http://evil.test/x.png)', [], 'pic'],
    ['[a](data:text/html,x) [b](file:///etc/passwd)', [], '[a](data:text/html,x) [b](file:///etc/passwd)'],
    ['<a@b.com> [m](mailto:a@b.com) a@b.com', [], '<a@b.com> [m](mailto:a@b.com) a@b.com'],
    ['[ok](https://a.test/x"y)', ['https://a.test/x%22y'], 'ok'],
    ['see 看example.com/p and <https://b.test>', ['https://example.com/p', 'https://b.test/'], null],
    ['**[bold](example.com)**', ['https://example.com/'], 'bold'],
  ])('%j', (text, links, shown) => {
    const tree = parseMarkdownMessage(text, catalog);
    const walked = walk(tree);
    expect(walked.links).toEqual(links);
    for (const url of walked.links) expect(normalizeUrl(url)).toBe(url);
    if (shown !== null) expect(textOf(tree)).toBe(shown);
  });

  it('draws no HTML node for a block of markup', () => {
    const { types } = walk(
      parseMarkdownMessage('<div onclick="x()">\n<iframe srcdoc="<script>x()</script>">\n</div>', catalog),
    );
    expect([...types].sort()).toEqual(['paragraph', 'softbreak', 'text']);
  });
});

describe('Markdown structure', () => {
  it('reads headings, emphasis, code, quotes, rules, lists and replacements', () => {
    const tree = parseMarkdownMessage(
      '## Title (c)\n\n**b** *i* ~~s~~ `x<y`\n\n> quoted\n\n---\n\n3. three\n4. four\n\n- a\n\n- b',
      catalog,
    );
    expect(tree.map((b) => b.type)).toEqual(['heading', 'paragraph', 'blockquote', 'rule', 'list', 'list']);
    expect(tree[0]).toMatchObject({ level: 2, children: [{ type: 'text', text: 'Title ©' }] });
    expect(walk([tree[1]!]).types).toEqual(new Set(['paragraph', 'strong', 'text', 'em', 'strike', 'code']));
    expect(tree[4]).toMatchObject({ ordered: true, start: 3, tight: true });
    expect(tree[5]).toMatchObject({ ordered: false, tight: false });
  });

  it('draws a code block that reads as a bar chart as a chart, others as code', () => {
    const tree = parseMarkdownMessage('```\nDone ███░░ 60%\nAll  █████ 100%\n```\n\n    plain code', catalog);
    expect(tree[0]).toEqual({
      type: 'chart',
      chart: {
        caption: [],
        bars: [
          { label: 'Done', value: '60%', ratio: 0.6 },
          { label: 'All', value: '100%', ratio: 1 },
        ],
        footer: [],
        track: true,
      },
    });
    expect(tree[1]).toEqual({ type: 'code', text: 'plain code' });
  });

  it('reads a table with its alignment', () => {
    const [table] = parseMarkdownMessage('| # | Name |\n|:-:|---:|\n| 1 | **Ann** |', catalog);
    expect(table).toMatchObject({
      type: 'table',
      table: {
        header: [[{ type: 'text', text: '#' }], [{ type: 'text', text: 'Name' }]],
        rows: [[[{ type: 'text', text: '1' }], [{ type: 'strong', children: [{ type: 'text', text: 'Ann' }] }]]],
        align: ['center', 'right'],
      },
    });
  });
});

describe('hasBlockMarkdown', () => {
  it.each([
    ['- item', true],
    ['   * item', true],
    ['\u2022 item', true],
    ['12) item', true],
    ['### head', true],
    ['> quote', true],
    ['```js', true],
    ['| a | b |', true],
    ['text\n1. later line', true],
    ['    - four spaces is code', false],
    ['-item', false],
    ['#hashtag', false],
    ['1234. no', false],
    ['plain text', false],
  ])('%j → %s', (text, expected) => {
    expect(hasBlockMarkdown(text)).toBe(expected);
  });
});
