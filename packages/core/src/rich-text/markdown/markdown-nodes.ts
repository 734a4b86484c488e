import type { InlineEmoji } from '../../emoji/inline-emoji.ts';
import type { TextBarChart } from './text-bar-chart.ts';

/**
 * The tree an AI Markdown message is drawn from. No node carries markup or an attribute taken as is from the
 * message: texts are texts, a link's `url` passed `normalizeUrl` (http(s) only), pictures come only from the
 * emoji catalogue, and Markdown images are reduced to their alt text.
 */
export type MdInline =
  | { type: 'text'; text: string }
  | { type: 'emoji'; emoji: InlineEmoji; token: string }
  | { type: 'strong' | 'em' | 'strike'; children: MdInline[] }
  | { type: 'code'; text: string }
  | { type: 'link'; url: string; children: MdInline[] }
  | { type: 'softbreak' }
  | { type: 'hardbreak' };

export type MdTableAlign = 'left' | 'center' | 'right' | null;

export interface MdTable {
  header: MdInline[][];
  rows: MdInline[][][];
  align: MdTableAlign[];
}

export type MdBlock =
  | { type: 'paragraph'; children: MdInline[] }
  | { type: 'heading'; level: 1 | 2 | 3 | 4 | 5 | 6; children: MdInline[] }
  | { type: 'list'; ordered: boolean; start: number; tight: boolean; items: MdBlock[][] }
  | { type: 'blockquote'; children: MdBlock[] }
  | { type: 'rule' }
  | { type: 'code'; text: string }
  | { type: 'chart'; chart: TextBarChart }
  | { type: 'table'; table: MdTable };

/** The plain text of inline nodes (table width estimates, row cards' accessible text). */
export function mdInlineText(nodes: readonly MdInline[]): string {
  return nodes
    .map((node) => {
      switch (node.type) {
        case 'text':
        case 'code':
          return node.text;
        case 'emoji':
          return node.token;
        case 'softbreak':
        case 'hardbreak':
          return ' ';
        default:
          return mdInlineText(node.children);
      }
    })
    .join('');
}
