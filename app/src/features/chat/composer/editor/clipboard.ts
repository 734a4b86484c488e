import {
  inlineEmojiFallbackText,
  inlineEmojiLabel,
  splitInlineEmoji,
  type AppLocale,
  type InlineEmojiCatalog,
} from '@lurq/core';
import { EMOJI_TOKEN_ATTR } from './editor-dom';

/** Image files among the clipboard's files ("image/" types), in order. */
export function extractImageFiles(files: Iterable<File> | ArrayLike<File>): File[] {
  return Array.from(files).filter((file) => file.type.startsWith('image/'));
}

/** A pasted image's name: its own, else "pasted-image." and its subtype. */
export function pastedImageName(file: Pick<File, 'name' | 'type'>): string {
  if (file.name.trim()) return file.name;
  const subtype = file.type.split('/')[1]?.split(/[+;]/)[0]?.trim() || 'png';
  return `pasted-image.${subtype}`;
}

const escapeHtml = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

/**
 * What a copy from the editor puts on the clipboard: the plain text with each picture written as "[label]",
 * and HTML with the pictures (marked with their tokens, so a paste here takes them back exactly).
 */
export function copyPayload(
  text: string,
  catalog: InlineEmojiCatalog,
  locale: AppLocale,
): { plain: string; html: string } {
  const html = splitInlineEmoji(text, catalog)
    .map((part) => {
      if ('text' in part) return escapeHtml(part.text).replace(/\n/g, '<br>');
      const label = inlineEmojiLabel(part.emoji, locale);
      return `<img ${EMOJI_TOKEN_ATTR}="${escapeHtml(part.token)}" src="${escapeHtml(part.emoji.uri)}" alt="[${escapeHtml(label)}]" width="20" height="20">`;
    })
    .join('');
  return { plain: inlineEmojiFallbackText(text, catalog, locale), html };
}

const BLOCKS = new Set([
  'DIV',
  'P',
  'LI',
  'TR',
  'BLOCKQUOTE',
  'PRE',
  'H1',
  'H2',
  'H3',
  'H4',
  'H5',
  'H6',
  'UL',
  'OL',
  'TABLE',
]);
const SKIPPED = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT', 'HEAD', 'TITLE', 'META', 'LINK']);

/** The catalogue token an image on the clipboard stands for: by our own mark, its address, or its "[label]". */
function tokenOf(image: Element, catalog: InlineEmojiCatalog): string | null {
  const marked = image.getAttribute(EMOJI_TOKEN_ATTR);
  if (marked && catalog.lookup(marked.replace(/^\[|\]$/g, ''))) return marked;
  const src = image.getAttribute('src') ?? '';
  const bySource = src ? catalog.emoji.find((emoji) => emoji.uri === src) : undefined;
  if (bySource) return `[${bySource.id}]`;
  const alt = /^\[([^[\]\r\n]{1,80})\]$/.exec((image.getAttribute('alt') ?? '').trim());
  return alt && catalog.lookup(alt[1]!) ? `[${alt[1]}]` : null;
}

/**
 * Clipboard HTML back into text with tokens. The HTML is parsed into a document of its own, which runs no script
 * and loads nothing, and only its text and the catalogue's pictures are kept. Null when it holds no such picture
 * (the plain text is pasted then).
 */
export function inlineEmojiPasteText(html: string, catalog: InlineEmojiCatalog): string | null {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  let out = '';
  let pictures = 0;
  const lineBreak = () => {
    if (out !== '' && !out.endsWith('\n')) out += '\n';
  };
  const walk = (node: Node) => {
    for (const child of Array.from(node.childNodes)) {
      if (child.nodeType === 3) {
        // line breaks in markup source are layout, not text
        out += (child as Text).data.replace(/[\r\n\t]+/g, ' ');
        continue;
      }
      if (child.nodeType !== 1) continue;
      const element = child as Element;
      if (SKIPPED.has(element.tagName)) continue;
      if (element.tagName === 'BR') {
        out += '\n';
      } else if (element.tagName === 'IMG') {
        const token = tokenOf(element, catalog);
        if (token) {
          out += token;
          pictures += 1;
        }
      } else if (BLOCKS.has(element.tagName)) {
        lineBreak();
        walk(element);
        lineBreak();
      } else {
        walk(element);
      }
    }
  };
  walk(doc.body);
  return pictures > 0 ? out.replace(/\n+$/, '') : null;
}
