import { inlineEmojiFallbackText, type InlineEmojiCatalog } from '@lurq/core';
import { useEffect, useRef } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { useEscClose } from '../rich-text/use-esc-close';
import { copyMessageText, type ClipboardWrite } from './message-action-runners';

const FOCUS_DELAY_MS = 350;

/** A message text to select from, its pictures written as labels; copy takes the selection, else everything. */
export function TextSelectView({
  text,
  catalog,
  writeClipboard,
  onClose,
}: {
  text: string;
  catalog: InlineEmojiCatalog;
  writeClipboard?: ClipboardWrite;
  onClose: () => void;
}) {
  const { t, locale } = useI18n();
  const field = useRef<HTMLTextAreaElement>(null);
  const shown = inlineEmojiFallbackText(text, catalog, locale);
  useEscClose(true, onClose);
  useEffect(() => {
    const timer = setTimeout(() => {
      field.current?.focus();
      field.current?.select();
    }, FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
  const copy = () => {
    const node = field.current;
    const selected = node ? node.value.slice(node.selectionStart, node.selectionEnd) : '';
    // the shown text already has labels in place of pictures: copy it as it stands
    void copyMessageText(selected || shown, catalog, locale, writeClipboard);
  };
  return (
    <div
      role="dialog"
      aria-label={t('chat.actionSelectText')}
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 60,
        background: color.bgSurface,
        color: color.textPrimary,
        display: 'flex',
        flexDirection: 'column',
      }}
    >
      <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', padding: 12 }}>
        <Button title={t('common.close')} variant="ghost" size="sm" onPress={onClose} />
        <span style={{ fontWeight: weight.bold, fontSize: fontSize.md }}>{t('chat.actionSelectText')}</span>
        <Button title={t('chat.actionCopy')} variant="primary" size="sm" onPress={copy} />
      </div>
      <textarea
        ref={field}
        readOnly
        value={shown}
        style={{
          flex: 1,
          margin: 16,
          border: 0,
          resize: 'none',
          background: 'transparent',
          color: 'inherit',
          fontSize: fontSize.base,
        }}
      />
    </div>
  );
}
