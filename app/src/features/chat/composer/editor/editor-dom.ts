import { splitInlineEmoji, type InlineEmojiCatalog } from '@lurq/core';

/**
 * The editor's DOM and its text. The text is the wire form: inline emoji as "[name]" tokens and line breaks as
 * "\n". The DOM holds text nodes (shown with white-space: pre-wrap), one picture per known token and, after a
 * trailing line break, an empty line holder. Nothing here parses markup: nodes are made one by one.
 */
export const EMOJI_TOKEN_ATTR = 'data-emoji-token';
export const LINE_HOLDER_ATTR = 'data-line-holder';
export const INLINE_EMOJI_SIZE = 22;

const BLOCKS = new Set(['DIV', 'P', 'LI', 'BLOCKQUOTE', 'PRE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'TR']);

export function createEmojiImage(doc: Document, token: string, uri: string, label: string): HTMLImageElement {
  const image = doc.createElement('img');
  image.setAttribute(EMOJI_TOKEN_ATTR, token);
  image.src = uri;
  image.alt = `[${label}]`;
  image.draggable = false;
  image.width = INLINE_EMOJI_SIZE;
  image.height = INLINE_EMOJI_SIZE;
  image.style.verticalAlign = '-5px';
  image.style.margin = '0 1px';
  return image;
}

/** Puts `text` into the editor: known tokens as pictures, everything else as text. */
export function renderEditorText(root: HTMLElement, text: string, catalog: InlineEmojiCatalog, label = labelOf): void {
  const doc = root.ownerDocument;
  const nodes: Node[] = [];
  for (const part of splitInlineEmoji(text, catalog)) {
    if ('emoji' in part) nodes.push(createEmojiImage(doc, part.token, part.emoji.uri, label(part.emoji)));
    else nodes.push(doc.createTextNode(part.text));
  }
  // a line break at the very end shows no new line without something after it
  if (text.endsWith('\n')) {
    const holder = doc.createElement('br');
    holder.setAttribute(LINE_HOLDER_ATTR, '');
    nodes.push(holder);
  }
  root.replaceChildren(...nodes);
}

function labelOf(emoji: { label: string }): string {
  return emoji.label;
}

/** The wire text of an editor subtree (the editor itself, or a copied fragment). */
export function readEditorText(root: Node): string {
  let out = '';
  const walk = (node: Node) => {
    for (const child of Array.from(node.childNodes)) {
      if (child.nodeType === 3) {
        out += (child as Text).data;
        continue;
      }
      if (child.nodeType !== 1) continue;
      const element = child as Element;
      const token = element.getAttribute(EMOJI_TOKEN_ATTR);
      if (token !== null) {
        out += token;
      } else if (element.tagName === 'BR') {
        if (!element.hasAttribute(LINE_HOLDER_ATTR)) out += '\n';
      } else if (BLOCKS.has(element.tagName)) {
        // the browser may wrap lines in blocks; each block starts a line
        if (out !== '' && !out.endsWith('\n')) out += '\n';
        walk(element);
      } else if (element.tagName !== 'IMG') {
        walk(element);
      }
    }
  };
  walk(root);
  return out;
}

/** The text offset of a DOM position inside the editor. */
export function textOffsetAt(root: HTMLElement, container: Node, offset: number): number {
  const range = root.ownerDocument.createRange();
  range.setStart(root, 0);
  range.setEnd(container, offset);
  return readEditorText(range.cloneContents()).length;
}

export interface TextSelection {
  start: number;
  end: number;
}

/** The selection as text offsets, when it lies inside the editor. */
export function readSelection(root: HTMLElement): TextSelection | null {
  const selection = root.ownerDocument.getSelection();
  if (!selection || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  if (!root.contains(range.startContainer) || !root.contains(range.endContainer)) return null;
  return {
    start: textOffsetAt(root, range.startContainer, range.startOffset),
    end: textOffsetAt(root, range.endContainer, range.endOffset),
  };
}

/** The DOM position of a text offset; an offset inside a token lands after its picture. */
export function domPositionAt(root: HTMLElement, textOffset: number): { node: Node; offset: number } {
  let left = Math.max(0, textOffset);
  const children = Array.from(root.childNodes);
  for (let index = 0; index < children.length; index += 1) {
    const child = children[index]!;
    if (child.nodeType === 3) {
      const length = (child as Text).data.length;
      if (left <= length) return { node: child, offset: left };
      left -= length;
      continue;
    }
    if (child.nodeType !== 1) continue;
    const element = child as Element;
    if (element.hasAttribute(LINE_HOLDER_ATTR)) return { node: root, offset: index };
    const length = element.getAttribute(EMOJI_TOKEN_ATTR)?.length ?? readEditorText(element).length;
    if (left === 0) return { node: root, offset: index };
    if (left < length || (left === length && element.getAttribute(EMOJI_TOKEN_ATTR) !== null)) {
      return { node: root, offset: index + 1 };
    }
    left -= length;
  }
  const last = children.at(-1);
  if (last?.nodeType === 1 && (last as Element).hasAttribute(LINE_HOLDER_ATTR)) {
    return { node: root, offset: children.length - 1 };
  }
  return { node: root, offset: children.length };
}

/** Puts a collapsed caret at a text offset. */
export function placeCaret(root: HTMLElement, textOffset: number): void {
  const selection = root.ownerDocument.getSelection();
  if (!selection) return;
  const { node, offset } = domPositionAt(root, textOffset);
  const range = root.ownerDocument.createRange();
  range.setStart(node, offset);
  range.collapse(true);
  selection.removeAllRanges();
  selection.addRange(range);
}

/** Whether the editor shows a known token as plain text (typed in) or markup of the browser's own, to be redrawn flat. */
export function needsRender(root: HTMLElement, catalog: InlineEmojiCatalog): boolean {
  for (const child of Array.from(root.childNodes)) {
    if (child.nodeType === 3 && splitInlineEmoji((child as Text).data, catalog).some((part) => 'emoji' in part)) {
      return true;
    }
    if (child.nodeType === 1 && !(child as Element).hasAttribute(EMOJI_TOKEN_ATTR) && child.childNodes.length) {
      return true;
    }
  }
  return false;
}
