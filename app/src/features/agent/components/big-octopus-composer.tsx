import { useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { IconButton } from '../../../ui/primitives/icon-button';
import { color } from '../../../ui/tokens/color';

/** A plain text composer: Enter sends, Shift+Enter breaks the line, never while an input method composes. */
export function BigOctopusComposer({ onSend, disabled }: { onSend(text: string): boolean; disabled: boolean }) {
  const { t } = useI18n();
  const [text, setText] = useState('');
  const submit = () => {
    if (!disabled && onSend(text)) setText('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey || event.nativeEvent.isComposing || event.keyCode === 229) return;
    event.preventDefault();
    submit();
  };
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'flex-end',
        gap: 8,
        padding: '8px 10px',
        borderTop: `1px solid ${color.borderSubtle}`,
        background: color.bgSurface,
      }}
    >
      <textarea
        data-testid="big-octopus-input"
        aria-label={t('chat.inputPlaceholder')}
        placeholder={t('chat.inputPlaceholder')}
        value={text}
        rows={1}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
        style={{
          flex: 1,
          resize: 'none',
          maxHeight: 120,
          minHeight: 36,
          padding: '8px 12px',
          boxSizing: 'border-box',
          border: 'none',
          borderRadius: 18,
          background: color.bgSubtle,
          color: color.textPrimary,
          font: 'inherit',
          fontSize: 15,
          lineHeight: '20px',
          outline: 'none',
        }}
      />
      <IconButton icon="send" label={t('chat.send')} onPress={submit} />
    </div>
  );
}
