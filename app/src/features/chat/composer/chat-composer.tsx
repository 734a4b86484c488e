import { shouldSendOnEnter } from '@lurq/core';
import { useEffect, useState, type KeyboardEvent } from 'react';
import { useFeatureStore } from '../../../app/feature-api/app-services';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { IconButton } from '../../../ui/primitives/icon-button';
import { color } from '../../../ui/tokens/color';
import { chatStores } from '../stores/chat-stores';

export interface ChatComposerProps {
  conversationId: string;
  disabled?: boolean;
  /** Text only: no media, quote or paste (a listed island's private chat). */
  textOnly?: boolean;
  /** The attachment panel opened: the chat goes back to its latest messages. */
  onAttachmentPanelOpen?: () => void;
  /** Whether the agent's "looking" indicator may start for a text. */
  shouldShowLooking?: (text: string) => boolean;
}

/**
 * A plain text composer: Enter sends, Shift+Enter breaks the line, nothing sends while an input method
 * composes. The full composer (emoji, attachments, quotes, drafts) takes this file's place.
 */
export function ChatComposer({ conversationId, disabled, shouldShowLooking }: ChatComposerProps) {
  const { t } = useI18n();
  const messaging = useMessaging();
  const [text, setText] = useState('');
  const inserts = useFeatureStore(chatStores, 'composerInserts');
  useEffect(() => {
    const take = () => {
      const taken = inserts.getState().take(conversationId);
      if (taken)
        setText((current) => (current === '' || current.endsWith(' ') ? current + taken : `${current} ${taken}`));
    };
    take();
    return inserts.subscribe(take);
  }, [conversationId, inserts]);

  const send = () => {
    if (disabled || !text.trim()) return;
    const id = messaging.send.send(conversationId, text, undefined, {
      source: 'user',
      looking: shouldShowLooking?.(text) !== false,
    });
    if (id !== null) setText('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (!shouldSendOnEnter(event.nativeEvent)) return;
    event.preventDefault();
    send();
  };
  return (
    <div
      style={{
        flexShrink: 0,
        display: 'flex',
        alignItems: 'flex-end',
        gap: 8,
        padding: '8px 12px',
        borderTop: `1px solid ${color.borderSubtle}`,
        background: color.bgSurface,
      }}
    >
      <textarea
        data-testid="chat-composer-input"
        aria-label={t('chat.composerPlaceholder')}
        placeholder={t('chat.composerPlaceholder')}
        value={text}
        disabled={disabled}
        rows={1}
        onChange={(event) => {
          setText(event.target.value);
          messaging.send.notifyTyping(conversationId);
        }}
        onKeyDown={onKeyDown}
        style={{
          flex: 1,
          resize: 'none',
          minHeight: 40,
          maxHeight: 160,
          padding: '9px 12px',
          borderRadius: 20,
          border: `1px solid ${color.borderDefault}`,
          background: color.bgApp,
          color: color.textPrimary,
          font: 'inherit',
          fontSize: 15,
          lineHeight: '20px',
          outline: 'none',
        }}
      />
      <IconButton
        icon="send"
        label={t('chat.send')}
        variant="solid"
        onPress={send}
        disabled={disabled || !text.trim()}
      />
    </div>
  );
}
