import type { ImParticipantItem } from '@lurq/schemas';
import { useCallback, useEffect, type RefObject } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import type { InlineEmojiInputHandle } from './editor/inline-emoji-input';
import type { MentionCandidate } from './mentions/mentions';
import { applyQuoteMention, quoteMentionFor, removeQuoteMention } from './quote/quote-mention';

/**
 * The quote the message menu set for this conversation. A new quote puts "@name " before the text when the
 * quoted sender may be mentioned (taking the previous quote's out first); closing it removes only that prefix.
 */
export function useComposerQuote(options: {
  conversationId: string;
  participants: readonly ImParticipantItem[];
  candidates: readonly MentionCandidate[] | null;
  text: { current: { current: string }; setText(text: string): void };
  inputRef: RefObject<InlineEmojiInputHandle | null>;
}) {
  const { conversationId, candidates, text, inputRef } = options;
  const messaging = useMessaging();
  const quote = useStore(messaging.composerQuotes, (s) => s.byConversation[conversationId] ?? null);

  useEffect(() => {
    if (!quote || quote.mention !== undefined) return;
    const mention = candidates ? quoteMentionFor(quote.message.senderParticipantId, candidates) : null;
    const applied = applyQuoteMention(text.current.current, quote.replacedMention, mention);
    text.setText(applied.text);
    messaging.composerQuotes.getState().setQuoteMention(conversationId, quote.message.messageId, mention);
    requestAnimationFrame(() => inputRef.current?.focus(applied.caret ?? undefined));
  }, [quote, candidates, text, messaging, conversationId, inputRef]);

  const cancel = useCallback(() => {
    const shown = messaging.composerQuotes.getState().byConversation[conversationId];
    if (!shown) return;
    text.setText(removeQuoteMention(text.current.current, shown.mention));
    messaging.composerQuotes.getState().clearQuote(conversationId);
  }, [messaging, conversationId, text]);

  const clear = useCallback(
    () => messaging.composerQuotes.getState().clearQuote(conversationId),
    [messaging, conversationId],
  );

  return { quote, cancel, clear };
}
