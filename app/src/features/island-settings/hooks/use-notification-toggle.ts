import { notificationRowMode, saveNotificationLevel, type NotificationRowMode } from '@lurq/core';
import type { ImConversationNotificationSettings } from '@lurq/schemas';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';

export type NotificationNote = 'confirming' | 'saving' | 'notSaved' | 'uncertain' | null;

export interface NotificationToggle {
  muted: boolean;
  mode: NotificationRowMode;
  note: NotificationNote;
  busy: boolean;
  toggle(): void;
  retry(): void;
}

/**
 * The mute switch of one conversation: it confirms the stored level once on open, writes against the version it
 * shows, and after a failed write says whether the change was lost or cannot be known. Answers that arrive after
 * the signed-in user changed are dropped.
 */
export function useNotificationToggle(
  conversationId: string,
  settings: ImConversationNotificationSettings | undefined,
): NotificationToggle {
  const core = useCore();
  const messaging = core.messaging;
  const [note, setNote] = useState<NotificationNote>('confirming');
  const [busy, setBusy] = useState(false);
  const lastWanted = useRef<'ALL' | 'NONE' | null>(null);
  const muted = settings?.level === 'NONE';

  const sameUser = useCallback(() => {
    const userNo = core.currentUserNo();
    return () => userNo !== null && core.currentUserNo() === userNo;
  }, [core]);

  const merge = useCallback(
    (next: ImConversationNotificationSettings) =>
      messaging.conversations.getState().applyNotificationSettings(conversationId, next),
    [messaging, conversationId],
  );

  useEffect(() => {
    const current = sameUser();
    messaging.imApi.getConversationNotificationSettings(conversationId).then(
      (answer) => {
        if (!current()) return;
        merge(answer.notificationSettings);
        setNote(null);
      },
      () => current() && setNote(null),
    );
  }, [messaging, conversationId, merge, sameUser]);

  const write = useCallback(
    async (wanted: 'ALL' | 'NONE') => {
      lastWanted.current = wanted;
      const current = sameUser();
      setBusy(true);
      setNote('saving');
      const outcome = await saveNotificationLevel(
        {
          put: async (body) =>
            (await messaging.imApi.updateConversationNotificationSettings(conversationId, body)).notificationSettings,
          get: async () =>
            (await messaging.imApi.getConversationNotificationSettings(conversationId)).notificationSettings,
        },
        wanted,
        settings?.version,
      );
      if (!current()) return;
      setBusy(false);
      if (outcome.kind === 'uncertain') return setNote('uncertain');
      merge(outcome.settings);
      setNote(outcome.kind === 'notSaved' ? 'notSaved' : null);
    },
    [messaging, conversationId, merge, sameUser, settings?.version],
  );

  return {
    muted,
    mode: notificationRowMode(settings),
    note,
    busy,
    toggle: () => void write(muted ? 'ALL' : 'NONE'),
    retry: () => void (lastWanted.current && write(lastWanted.current)),
  };
}
