import { useEffect } from 'react';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useLatest } from '../../../ui/hooks/use-latest';

/**
 * Texts other pages left for this chat: a prefill goes into the composer, a send request goes out as the user's
 * text. Both wait until the chat is in front (a send also until it may send), and each is taken once.
 */
export function useChatIntents(options: {
  conversationId: string;
  focused: boolean;
  canSend: boolean;
  looking(text: string): boolean;
  /** What a text sent for the person becomes (a group agent that waits to be named is named first). */
  wake?(text: string): string;
}) {
  const messaging = useMessaging();
  const { conversationId, focused, canSend } = options;
  const latest = useLatest(options);

  useEffect(() => {
    if (!focused) return undefined;
    const takePrefill = () => {
      const text = messaging.prefillIntent.getState().consume(conversationId);
      if (text) messaging.drafts.getState().appendToDraft(conversationId, text, 'line');
    };
    takePrefill();
    return messaging.prefillIntent.subscribe(takePrefill);
  }, [focused, messaging, conversationId]);

  useEffect(() => {
    if (!focused || !canSend) return undefined;
    const takeSend = () => {
      const asked = messaging.sendIntent.getState().consumeSend(conversationId)?.trim();
      if (!asked) return;
      const text = latest.current.wake?.(asked) ?? asked;
      messaging.send.send(conversationId, text, undefined, {
        source: 'user',
        looking: latest.current.looking(text),
      });
    };
    takeSend();
    return messaging.sendIntent.subscribe(takeSend);
  }, [focused, canSend, messaging, conversationId, latest]);
}
