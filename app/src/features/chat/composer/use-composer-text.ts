import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import type { InlineEmojiInputHandle } from './editor/inline-emoji-input';

/**
 * The composer's text: it starts from the conversation's draft, every change is kept as the draft and tells the
 * send engine the user is typing, and a draft changed from outside (a mention from an avatar, a recalled text, a
 * prefill) is taken over with the caret after it.
 */
export function useComposerText(conversationId: string, inputRef: RefObject<InlineEmojiInputHandle | null>) {
  const messaging = useMessaging();
  const [text, setShown] = useState(() => messaging.drafts.getState().getChatDraft(conversationId));
  const current = useRef(text);
  const revision = useStore(messaging.drafts, (s) => s.revisions[conversationId] ?? 0);
  const seenRevision = useRef(revision);

  const setText = useCallback(
    (next: string) => {
      if (next === current.current) return;
      current.current = next;
      setShown(next);
      messaging.drafts.getState().setDraft(conversationId, next);
      messaging.send.notifyTyping(conversationId);
    },
    [messaging, conversationId],
  );

  useEffect(() => {
    if (revision === seenRevision.current) return;
    seenRevision.current = revision;
    const draft = messaging.drafts.getState().getChatDraft(conversationId);
    current.current = draft;
    setShown(draft);
    // after the editor has drawn the new text
    requestAnimationFrame(() => inputRef.current?.focus(draft.length));
  }, [revision, messaging, conversationId, inputRef]);

  const clear = useCallback(() => {
    current.current = '';
    setShown('');
    messaging.drafts.getState().clearDraft(conversationId);
  }, [messaging, conversationId]);

  return { text, current, setText, clear };
}
