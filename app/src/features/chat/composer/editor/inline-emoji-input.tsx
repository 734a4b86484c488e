import { inlineEmojiToken, isPlainEnterToSend, type AppLocale, type InlineEmojiCatalog } from '@lurq/core';
import {
  forwardRef,
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
  type ClipboardEvent,
  type DragEvent,
  type KeyboardEvent,
} from 'react';
import { useLatest } from '../../../../ui/hooks/use-latest';
import { createThemedStyles } from '../../../../ui/styles/themed-styles';
import { copyPayload, extractImageFiles, inlineEmojiPasteText } from './clipboard';
import {
  needsRender,
  placeCaret,
  readEditorText,
  readSelection,
  renderEditorText,
  type TextSelection,
} from './editor-dom';

export const INPUT_MIN_HEIGHT = 41;
export const INPUT_MAX_HEIGHT = 146;
const FONT_SIZE = 15;
const LINE_HEIGHT = 21;

/** What the composer reaches of the editor; every position is an offset in the token text. */
export interface InlineEmojiInputHandle {
  focus(caret?: number): void;
  blur(): void;
  isFocused(): boolean;
  /** The text with the pictures turned back into tokens. */
  readText(): string;
  selection(): TextSelection | null;
  /** Puts an emoji's token at the selection (or the given one, or the end). */
  insertEmoji(emojiId: string, selection?: TextSelection): void;
  /** Replaces a stretch of the text and puts the caret (after the new text unless given). */
  replaceRange(start: number, end: number, text: string, caret?: number): void;
}

export interface InlineEmojiInputProps {
  value: string;
  onChange(text: string): void;
  catalog: InlineEmojiCatalog;
  locale: AppLocale;
  placeholder: string;
  disabled?: boolean;
  /** Plain Enter (no modifier, no input method composing). */
  onEnterSend(): void;
  /** Image files pasted; without it images on the clipboard are ignored. */
  onPasteImages?(files: File[]): void;
  /** Runs before the editor's own key handling; preventing the default stops that. */
  onKeyDown?(event: KeyboardEvent<HTMLDivElement>, editor: InlineEmojiInputHandle): void;
  /** Focus or a press on the editor (the attachment panel closes). */
  onPress?(): void;
}

/**
 * The composer's text field: an editable element of our own with inline emoji as pictures. It keeps the browser's
 * hands off while an input method composes (no redraw, no send on its Enter) and turns typed tokens into pictures
 * in the next frame; paste and drop take text and the catalogue's pictures only, never markup.
 */
export const InlineEmojiInput = forwardRef<InlineEmojiInputHandle, InlineEmojiInputProps>(
  function InlineEmojiInput(props, ref) {
    const root = useRef<HTMLDivElement>(null);
    const latest = useLatest(props);
    const composing = useRef(false);
    // Some engines deliver the Enter that commits a composition right after compositionend.
    const compositionEndedAt = useRef(-1);
    const frame = useRef<number | null>(null);
    // The caret as it was last inside the editor: a picture chosen in the panel goes there.
    const lastSelection = useRef<TextSelection | null>(null);

    useEffect(() => {
      const element = root.current;
      if (!element) return undefined;
      const doc = element.ownerDocument;
      const remember = () => {
        const selection = readSelection(element);
        if (selection) lastSelection.current = selection;
      };
      doc.addEventListener('selectionchange', remember);
      return () => doc.removeEventListener('selectionchange', remember);
    }, []);

    const emit = useCallback(() => {
      const element = root.current;
      if (!element) return;
      const text = readEditorText(element);
      if (text !== latest.current.value) latest.current.onChange(text);
    }, [latest]);

    const replaceRange = useCallback(
      (start: number, end: number, insert: string, caret?: number) => {
        const element = root.current;
        if (!element) return;
        const text = readEditorText(element);
        const from = Math.max(0, Math.min(start, text.length));
        const to = Math.max(from, Math.min(end, text.length));
        const next = text.slice(0, from) + insert + text.slice(to);
        renderEditorText(element, next, latest.current.catalog);
        const at = caret ?? from + insert.length;
        lastSelection.current = { start: at, end: at };
        if (element.ownerDocument.activeElement === element) placeCaret(element, at);
        latest.current.onChange(next);
      },
      [latest],
    );

    const replaceSelection = useCallback(
      (insert: string) => {
        const element = root.current;
        if (!element) return;
        const selection = readSelection(element) ?? { start: readEditorText(element).length, end: Infinity };
        replaceRange(selection.start, selection.end, insert);
      },
      [replaceRange],
    );

    const handle: InlineEmojiInputHandle = {
      focus(caret) {
        const element = root.current;
        if (!element) return;
        element.focus({ preventScroll: true });
        placeCaret(element, caret ?? readEditorText(element).length);
      },
      blur: () => root.current?.blur(),
      isFocused: () => !!root.current && root.current.ownerDocument.activeElement === root.current,
      readText: () => (root.current ? readEditorText(root.current) : latest.current.value),
      selection: () => (root.current ? readSelection(root.current) : null),
      insertEmoji(emojiId, selection) {
        const element = root.current;
        if (!element) return;
        // no focus here: focusing the editor would close the panel the emoji was chosen in
        const at = selection ?? readSelection(element) ?? lastSelection.current;
        const end = readEditorText(element).length;
        replaceRange(Math.min(at?.start ?? end, end), Math.min(at?.end ?? end, end), inlineEmojiToken(emojiId));
      },
      replaceRange,
    };
    const handleRef = useLatest(handle);
    useImperativeHandle(ref, () => handle);

    // The value given from outside (a draft, a mention, a clear) is drawn when it differs from what is shown.
    // A catalogue that arrives later turns the tokens already shown into pictures.
    useLayoutEffect(() => {
      const element = root.current;
      if (!element || composing.current) return;
      const same = readEditorText(element) === props.value;
      if (same && !needsRender(element, props.catalog)) return;
      const focused = element.ownerDocument.activeElement === element;
      const caret = same ? (readSelection(element)?.end ?? props.value.length) : props.value.length;
      renderEditorText(element, props.value, props.catalog);
      lastSelection.current = { start: caret, end: caret };
      if (focused) placeCaret(element, caret);
    }, [props.value, props.catalog]);

    useEffect(
      () => () => {
        if (frame.current !== null) cancelAnimationFrame(frame.current);
      },
      [],
    );

    const redrawNextFrame = useCallback(() => {
      if (frame.current !== null) return;
      frame.current = requestAnimationFrame(() => {
        frame.current = null;
        const element = root.current;
        if (!element || composing.current || !needsRender(element, latest.current.catalog)) return;
        const selection = readSelection(element);
        renderEditorText(element, readEditorText(element), latest.current.catalog);
        if (selection) placeCaret(element, selection.end);
      });
    }, [latest]);

    const afterEdit = () => {
      if (composing.current) return;
      emit();
      if (root.current && needsRender(root.current, latest.current.catalog)) redrawNextFrame();
    };

    const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
      const native = event.nativeEvent;
      if (composing.current || native.isComposing || native.keyCode === 229) return;
      latest.current.onKeyDown?.(event, handleRef.current);
      if (event.defaultPrevented || event.key !== 'Enter') return;
      event.preventDefault();
      if (performance.now() - compositionEndedAt.current < 50) return;
      if (isPlainEnterToSend(native)) latest.current.onEnterSend();
      else replaceSelection('\n');
    };

    const onPaste = (event: ClipboardEvent<HTMLDivElement>) => {
      event.preventDefault();
      const data = event.clipboardData;
      const images = extractImageFiles(data.files);
      if (images.length > 0) {
        latest.current.onPasteImages?.(images);
        return;
      }
      const html = data.getData('text/html');
      const text = (html && inlineEmojiPasteText(html, latest.current.catalog)) ?? data.getData('text/plain');
      if (text) replaceSelection(text.replace(/\r\n?/g, '\n'));
    };

    const onCopy = (event: ClipboardEvent<HTMLDivElement>, cut: boolean) => {
      const element = root.current;
      const range = element?.ownerDocument.getSelection()?.getRangeAt(0);
      if (!element || !range || range.collapsed || !element.contains(range.commonAncestorContainer)) return;
      event.preventDefault();
      const { plain, html } = copyPayload(
        readEditorText(range.cloneContents()),
        latest.current.catalog,
        latest.current.locale,
      );
      event.clipboardData.setData('text/plain', plain);
      event.clipboardData.setData('text/html', html);
      if (cut) replaceSelection('');
    };

    const onDrop = (event: DragEvent<HTMLDivElement>) => {
      // a drop would put the dragged markup in as it is
      event.preventDefault();
      const html = event.dataTransfer.getData('text/html');
      const text =
        (html && inlineEmojiPasteText(html, latest.current.catalog)) ?? event.dataTransfer.getData('text/plain');
      if (text) replaceSelection(text.replace(/\r\n?/g, '\n'));
    };

    return (
      <div style={{ position: 'relative', flex: 1, minWidth: 0 }}>
        {props.value === '' ? (
          <span aria-hidden style={styles().placeholder}>
            {props.placeholder}
          </span>
        ) : null}
        <div
          ref={root}
          role="textbox"
          aria-multiline
          aria-label={props.placeholder}
          aria-disabled={props.disabled || undefined}
          contentEditable={props.disabled ? false : 'plaintext-only'}
          suppressContentEditableWarning
          spellCheck
          style={{ ...styles().field, opacity: props.disabled ? 0.6 : 1 }}
          onInput={afterEdit}
          onBeforeInput={(event) => {
            const type = (event.nativeEvent as InputEvent).inputType ?? '';
            if (type.startsWith('format')) event.preventDefault();
          }}
          onCompositionStart={() => {
            composing.current = true;
          }}
          onCompositionEnd={() => {
            composing.current = false;
            compositionEndedAt.current = performance.now();
            afterEdit();
          }}
          onKeyDown={onKeyDown}
          onPaste={onPaste}
          onCopy={(event) => onCopy(event, false)}
          onCut={(event) => onCopy(event, true)}
          onDrop={onDrop}
          onFocus={() => latest.current.onPress?.()}
          onMouseDown={() => latest.current.onPress?.()}
        />
      </div>
    );
  },
);

const styles = createThemedStyles((c) => ({
  field: {
    minHeight: INPUT_MIN_HEIGHT,
    maxHeight: INPUT_MAX_HEIGHT,
    overflowY: 'auto',
    boxSizing: 'border-box',
    padding: `${(INPUT_MIN_HEIGHT - LINE_HEIGHT) / 2}px 14px`,
    fontSize: FONT_SIZE,
    lineHeight: `${LINE_HEIGHT}px`,
    whiteSpace: 'pre-wrap',
    overflowWrap: 'anywhere',
    borderRadius: INPUT_MIN_HEIGHT / 2,
    background: c('bgSubtle'),
    color: c('textPrimary'),
    outline: 'none',
    cursor: 'text',
  },
  placeholder: {
    position: 'absolute',
    left: 14,
    right: 14,
    top: (INPUT_MIN_HEIGHT - LINE_HEIGHT) / 2,
    fontSize: FONT_SIZE,
    lineHeight: `${LINE_HEIGHT}px`,
    color: c('textPlaceholder'),
    pointerEvents: 'none',
    whiteSpace: 'nowrap',
    overflow: 'hidden',
    textOverflow: 'ellipsis',
  },
}));
