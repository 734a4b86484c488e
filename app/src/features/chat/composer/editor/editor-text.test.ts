import { createInlineEmojiCatalog } from '@lurq/core';
import { describe, expect, it } from 'vitest';
import { copyPayload, extractImageFiles, inlineEmojiPasteText, pastedImageName } from './clipboard';
import {
  EMOJI_TOKEN_ATTR,
  needsRender,
  placeCaret,
  readEditorText,
  readSelection,
  renderEditorText,
} from './editor-dom';

const catalog = createInlineEmojiCatalog([
  {
    id: 'smile',
    label: 'Smile',
    labelCn: '微笑',
    aliases: ['happy'],
    renderType: 'image',
    assetUrl: 'https://cdn.test/smile.png',
  },
  { id: 'heart', label: 'Heart', aliases: [], renderType: 'image', assetUrl: 'https://cdn.test/heart.png' },
]);

function editor(text: string) {
  const root = document.createElement('div');
  document.body.replaceChildren(root);
  renderEditorText(root, text, catalog);
  return root;
}

describe('the editor text', () => {
  it.each([
    ['plain', 'hello there', 0],
    ['known tokens as pictures', 'a[smile]b[HAPPY]', 2],
    ['an unknown token and a Markdown link stay text', '[nope] [smile](x)', 0],
    ['line breaks, a trailing one too', 'one\ntwo\n', 0],
    ['surrogate pairs', '😀[heart]😀', 1],
  ])('reads back what it shows: %s', (_name, text, pictures) => {
    const root = editor(text);
    expect(root.querySelectorAll(`img[${EMOJI_TOKEN_ATTR}]`)).toHaveLength(pictures);
    expect(readEditorText(root)).toBe(text);
  });

  it('reads line breaks the browser wrote as blocks and breaks', () => {
    const root = document.createElement('div');
    root.append('first');
    const block = document.createElement('div');
    block.append('second', document.createElement('br'), 'third');
    root.append(block);
    expect(readEditorText(root)).toBe('first\nsecond\nthird');
    expect(needsRender(root, catalog)).toBe(true);
  });

  it('asks for a redraw when a typed token is still text', () => {
    const root = editor('hi ');
    root.append('[smile]');
    expect(needsRender(root, catalog)).toBe(true);
    expect(needsRender(editor('hi [smile] [nope]'), catalog)).toBe(false);
  });
});

describe('caret positions over pictures', () => {
  // "ab[smile]c\n": a picture counts its token's length in the text
  it.each([
    [0, 0],
    [2, 2],
    [9, 9],
    [5, 9],
    [10, 10],
    [11, 11],
  ])('a caret put at %i reads %i', (put, read) => {
    const root = editor('ab[smile]c\n');
    placeCaret(root, put);
    expect(readSelection(root)).toEqual({ start: read, end: read });
  });

  it('reads a selection across a picture', () => {
    const root = editor('ab[smile]c');
    const range = document.createRange();
    range.setStart(root.firstChild!, 1);
    range.setEnd(root.lastChild!, 1);
    document.getSelection()!.removeAllRanges();
    document.getSelection()!.addRange(range);
    expect(readSelection(root)).toEqual({ start: 1, end: 10 });
  });
});

describe('the clipboard', () => {
  it('copies pictures as "[label]" in plain text and as marked images in HTML', () => {
    const { plain, html } = copyPayload('hi [smile]\n<b>', catalog, 'en-US');
    expect(plain).toBe('hi [smile]\n<b>');
    expect(html).toBe(
      `hi <img ${EMOJI_TOKEN_ATTR}="[smile]" src="https://cdn.test/smile.png" alt="[Smile]" width="20" height="20"><br>&lt;b&gt;`,
    );
    expect(copyPayload('[happy]', catalog, 'zh-CN').plain).toBe('[微笑]');
  });

  it.each([
    ['our own copy', `x<img ${EMOJI_TOKEN_ATTR}="[smile]" src="https://elsewhere.test/a.png">y`, 'x[smile]y'],
    ['a picture of the catalogue by address', 'a<img src="https://cdn.test/heart.png">', 'a[heart]'],
    ['a picture by its label', '<p>one</p><p>two <img alt="[Smile]"></p>', 'one\ntwo [Smile]'],
    [
      'markup and foreign pictures dropped, never run',
      '<script>window.__pasted = 1</script><img src="x" onerror="window.__pasted = 1"><b>bold</b> <img src="https://cdn.test/smile.png">',
      'bold [smile]',
    ],
    ['no catalogue picture: the plain text is used', '<b>just</b> <img src="https://x.test/a.png">', null],
  ])('pastes HTML with %s', (_name, html, expected) => {
    expect(inlineEmojiPasteText(html, catalog)).toBe(expected);
    expect((window as { __pasted?: number }).__pasted).toBeUndefined();
  });

  it('takes only image files and names an unnamed paste by its type', () => {
    const files = [new File(['a'], 'a.png', { type: 'image/png' }), new File(['b'], 'b.txt', { type: 'text/plain' })];
    expect(extractImageFiles(files).map((f) => f.name)).toEqual(['a.png']);
    expect(pastedImageName({ name: '', type: 'image/svg+xml' })).toBe('pasted-image.svg');
    expect(pastedImageName({ name: 'shot.png', type: 'image/png' })).toBe('shot.png');
  });
});
