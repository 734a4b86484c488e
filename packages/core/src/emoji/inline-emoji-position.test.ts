import { describe, expect, it } from 'vitest';
import { createInlineEmojiCatalog } from './inline-emoji.ts';
import { inlineEmojiPosition } from './inline-emoji-position.ts';

const catalog = createInlineEmojiCatalog([
  { id: 'smile', label: 'Smile', aliases: [], renderType: 'image', assetUrl: 'https://cdn.test/smile.png' },
]);

describe('caret mapping with inline emoji', () => {
  // "a[smile]b[nope]": the known token is one editor position, the unknown one stays text
  const text = 'a[smile]b[nope]';
  const positions = inlineEmojiPosition(text, catalog);

  it('counts a known picture as one position', () => {
    expect(positions.editorLength).toBe(1 + 1 + 1 + 6);
  });

  it.each([
    [0, 0],
    [1, 1],
    [2, 8],
    [3, 9],
    [4, 10],
    [9, 15],
    [99, 15],
  ])('editor %i is text %i', (editor, textOffset) => {
    expect(positions.toText(editor)).toBe(textOffset);
  });

  it.each([
    [0, 0],
    [1, 1],
    [4, 2],
    [8, 2],
    [9, 3],
    [12, 6],
    [-3, 0],
  ])('text %i is editor %i', (textOffset, editor) => {
    expect(positions.toEditor(textOffset)).toBe(editor);
  });

  it('maps surrogate pairs and line breaks one to one', () => {
    const mixed = inlineEmojiPosition('😀\n[smile]', catalog);
    expect(mixed.editorLength).toBe(4);
    expect(mixed.toText(4)).toBe(10);
    expect(mixed.toEditor(3)).toBe(3);
  });
});
