import type { ImMessage } from '@lurq/schemas';
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useLatest } from '../../../ui/hooks/use-latest';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';
import type { SendSourceName } from './composer';
import type { InlineEmojiInputHandle } from './editor/inline-emoji-input';
import type { ComposerMediaView } from './media/use-composer-media';
import { quoteRefOf } from './submit/quote-ref';
import { submitComposer } from './submit/submit-composer';
import type { useComposerText } from './use-composer-text';

/** What is sent after the text was sent: the rest of what the user typed meanwhile stays. */
export function textAfterSend(now: string, sent: string): string {
  if (now === sent) return '';
  return now.startsWith(sent) ? now.slice(sent.length).replace(/^\s+/, '') : now;
}

/**
 * The send of the composer: one submission at a time; enabled with text or media, nothing still being read or
 * uploaded, and the composer not disabled. After a send the media, the text and the quote are cleared together.
 */
export function useComposerSend(options: {
  conversationId: string;
  /** Whether the agent's "looking" indicator may start for this text. */
  looking(text: string): boolean;
  disabled: boolean;
  text: ReturnType<typeof useComposerText>;
  media: ComposerMediaView;
  quote: { message: ImMessage; sender: string | null } | null;
  clearQuote(): void;
  inputRef: RefObject<InlineEmojiInputHandle | null>;
}) {
  const messaging = useMessaging();
  const { t } = useI18n();
  const [sending, setSending] = useState(false);
  const busy = useRef(false);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );
  const { text, media, disabled } = options;
  const canSend = !disabled && !sending && !media.mediaBusy && (text.text.trim() !== '' || media.hasMedia);
  const latest = useLatest({ ...options, canSend, t });

  const quoteRef = useCallback(() => {
    const quote = latest.current.quote;
    return quote ? quoteRefOf(quote.message, quote.sender) : undefined;
  }, [latest]);

  const submit = useCallback(
    async (_source: SendSourceName) => {
      const now = latest.current;
      if (busy.current || !now.canSend) return;
      const id = now.conversationId;
      let typed: string;
      try {
        typed = now.inputRef.current?.readText() ?? now.text.current.current;
      } catch {
        showToast(now.t('chat.sendFailed'));
        return;
      }
      const controller = now.media.controller;
      const attached = controller ? now.media.media : [];
      busy.current = true;
      if (attached.length) setSending(true);
      try {
        const result = await submitComposer(
          {
            text: typed,
            quote: quoteRef(),
            media:
              attached.length && controller
                ? { kinds: attached.map((item) => item.kind), ensureAllUploaded: () => controller.ensureAllUploaded() }
                : null,
            looking: now.looking(typed),
          },
          {
            requireIslandSend: (parts) => messaging.checks.requireIslandSend(id, parts),
            islandErrorText: (error) => messaging.islandErrors.handleIslandError(error, 'message'),
            listed: () => messaging.checks.getIslandOwnership(id).kind === 'listed',
            send: (body, quote, sendOptions) => messaging.send.send(id, body, quote, sendOptions),
            sendComposed: (body, composed, quote) => messaging.send.sendComposed(id, body, composed, quote),
            toast: (key) => showToast(latest.current.t(key)),
            toastText: (message) => showToast(message),
          },
        );
        if (result !== 'sent') return;
        if (attached.length) controller?.clear({ keepUrls: true });
        latest.current.clearQuote();
        const rest = textAfterSend(latest.current.text.current.current, typed);
        if (rest === '') latest.current.text.clear();
        else latest.current.text.setText(rest);
        if (mounted.current) latest.current.inputRef.current?.focus();
      } finally {
        busy.current = false;
        if (mounted.current) setSending(false);
      }
    },
    [latest, messaging, quoteRef],
  );

  return { canSend, sending, submit, quoteRef };
}
