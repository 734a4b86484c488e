import { splitInlineEmoji, type InlineEmojiCatalog } from './inline-emoji.ts';

export interface InlineEmojiPositions {
  /** Positions in the editor, where each known emoji picture counts one. */
  editorLength: number;
  /** An editor position as a position in the token text. */
  toText(editorOffset: number): number;
  /** A token-text position as an editor position; one inside a token lands after its picture. */
  toEditor(textOffset: number): number;
}

/** Caret mapping between a text with inline emoji tokens and the editor that shows the tokens as pictures. */
export function inlineEmojiPosition(text: string, catalog: InlineEmojiCatalog): InlineEmojiPositions {
  // each piece: its start in the text, its length there and in the editor
  const pieces: Array<{ text: number; textLength: number; editorLength: number }> = [];
  let textAt = 0;
  for (const part of splitInlineEmoji(text, catalog)) {
    const textLength = 'emoji' in part ? part.token.length : part.text.length;
    pieces.push({ text: textAt, textLength, editorLength: 'emoji' in part ? 1 : textLength });
    textAt += textLength;
  }
  const editorLength = pieces.reduce((sum, piece) => sum + piece.editorLength, 0);
  return {
    editorLength,
    toText(editorOffset) {
      let left = Math.max(0, Math.min(editorOffset, editorLength));
      for (const piece of pieces) {
        if (left <= piece.editorLength) {
          return piece.text + (piece.editorLength === piece.textLength ? left : left === 0 ? 0 : piece.textLength);
        }
        left -= piece.editorLength;
      }
      return text.length;
    },
    toEditor(textOffset) {
      const at = Math.max(0, Math.min(textOffset, text.length));
      let editor = 0;
      for (const piece of pieces) {
        if (at <= piece.text + piece.textLength) {
          const inside = at - piece.text;
          if (piece.editorLength === piece.textLength) return editor + inside;
          return editor + (inside === 0 ? 0 : 1);
        }
        editor += piece.editorLength;
      }
      return editor;
    },
  };
}
