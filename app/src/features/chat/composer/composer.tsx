import type { AppLocale, InlineEmojiCatalog } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { useState, type KeyboardEvent, type ReactNode, type RefObject } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useI18n } from '../../../ui/i18n/i18n';
import { IconButton } from '../../../ui/primitives/icon-button';
import { createThemedStyles } from '../../../ui/styles/themed-styles';
import { InlineEmojiInput, type InlineEmojiInputHandle } from './editor/inline-emoji-input';
import { ComposerMediaGrid } from './media/composer-media-grid';
import type { ComposerMediaItem } from './media/composer-media-types';
import { MentionPicker } from './mentions/mention-picker';
import { mentionBackspaceRange, mentionTrigger, type MentionCandidate } from './mentions/mentions';
import { ComposerQuote } from './quote/composer-quote';

export type SendSourceName = 'web_enter' | 'button';

export interface ComposerProps {
  inputRef: RefObject<InlineEmojiInputHandle | null>;
  value: string;
  onChange(text: string): void;
  onSend(source: SendSourceName): void;
  canSend: boolean;
  placeholder: string;
  disabled?: boolean;
  catalog: InlineEmojiCatalog;
  locale: AppLocale;
  /** Group chats: "@" opens the member picker and a Backspace takes a whole mention. */
  mentionCandidates: readonly MentionCandidate[] | null;
  media: readonly ComposerMediaItem[];
  onRemoveMedia(id: string): void;
  onRetryMedia(id: string): void;
  onReorderMedia(ids: string[]): void;
  onPressImage?(id: string): void;
  onPressVideo?(id: string): void;
  onPasteImages?(files: File[]): void;
  quote: { message: ImMessage; sender: string } | null;
  onCancelQuote(): void;
  /** The row's buttons beside the input: voice toggle first, then stickers and plus (the send button is ours). */
  leading?: ReactNode;
  trailing?: ReactNode;
  /** In voice mode the hold-to-talk bar stands in for the input and the send button. */
  voiceBar?: ReactNode;
  /** Focus or a press on the input. */
  onInputPress(): void;
  /** Shown above the input when neither a quote nor media are (the quick bar's place). */
  above?: ReactNode;
}

/** The bar at the bottom of a chat: quote or quick bar, attached media, then the input row. */
export function Composer(props: ComposerProps) {
  const { t } = useI18n();
  const s = styles();
  const { inputRef } = props;
  const [mentionAt, setMentionAt] = useState<number | null>(null);
  // the text before this edit: the latest committed value
  const previous = useLatest(props.value);

  const onChange = (text: string) => {
    const before = previous.current;
    props.onChange(text);
    if (!props.mentionCandidates?.length) return;
    const caret = inputRef.current?.selection()?.end ?? text.length;
    const sign = mentionTrigger(before, text, caret);
    if (sign !== null) setMentionAt(sign);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>, editor: InlineEmojiInputHandle) => {
    if (event.key !== 'Backspace' || event.ctrlKey || event.altKey || event.metaKey || !props.mentionCandidates) return;
    const selection = editor.selection();
    if (!selection || selection.start !== selection.end) return;
    const labels = props.mentionCandidates.map((candidate) => candidate.label);
    const range = mentionBackspaceRange(editor.readText(), selection.end, labels);
    if (!range) return;
    event.preventDefault();
    editor.replaceRange(range.start, range.end, '');
  };

  const chooseMention = (candidate: MentionCandidate) => {
    const at = mentionAt;
    setMentionAt(null);
    const editor = inputRef.current;
    if (at === null || !editor) return;
    editor.focus(at + 1);
    editor.replaceRange(at + 1, at + 1, `${candidate.label} `);
  };

  const showAbove = !props.quote && props.media.length === 0;
  return (
    <div style={s.bar}>
      {props.quote ? (
        <ComposerQuote
          message={props.quote.message}
          sender={props.quote.sender}
          catalog={props.catalog}
          locale={props.locale}
          onClose={props.onCancelQuote}
        />
      ) : null}
      {showAbove ? props.above : null}
      {props.media.length > 0 ? (
        <ComposerMediaGrid
          media={props.media}
          onRemove={props.onRemoveMedia}
          onRetry={props.onRetryMedia}
          onReorder={props.onReorderMedia}
          {...(props.onPressImage ? { onPressImage: props.onPressImage } : {})}
          {...(props.onPressVideo ? { onPressVideo: props.onPressVideo } : {})}
        />
      ) : null}
      <div style={s.row}>
        {props.leading}
        {props.voiceBar ?? (
          <InlineEmojiInput
            ref={inputRef}
            value={props.value}
            onChange={onChange}
            catalog={props.catalog}
            locale={props.locale}
            placeholder={props.placeholder}
            disabled={props.disabled}
            onEnterSend={() => props.onSend('web_enter')}
            onKeyDown={onKeyDown}
            onPress={props.onInputPress}
            {...(props.onPasteImages ? { onPasteImages: props.onPasteImages } : {})}
          />
        )}
        {props.trailing}
        {props.voiceBar ? null : (
          <IconButton
            icon="send"
            label={t('chat.send')}
            variant={props.canSend ? 'solid' : 'soft'}
            size={44}
            iconSize={20}
            disabled={!props.canSend}
            onPress={() => props.onSend('button')}
          />
        )}
      </div>
      {props.mentionCandidates ? (
        <MentionPicker
          visible={mentionAt !== null}
          candidates={props.mentionCandidates}
          onChoose={chooseMention}
          onClose={() => setMentionAt(null)}
        />
      ) : null}
    </div>
  );
}

const styles = createThemedStyles((c) => ({
  bar: { borderTop: `1px solid ${c('borderSubtle')}`, background: c('bgSurface'), flexShrink: 0 },
  row: { display: 'flex', alignItems: 'flex-end', gap: 6, padding: '8px 10px' },
}));
