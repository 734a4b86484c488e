import { resolveCardMessagePayload, selectInlineEmojiCatalog, type LocalMedia, type PendingSend } from '@lurq/core';
import type { ImMessage, ImParticipantItem } from '@lurq/schemas';
import { useEffect, useMemo, useState } from 'react';
import { useStore } from 'zustand';
import { useCoreStore } from '../../../app/feature-api/app-services';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { useI18n } from '../../../ui/i18n/i18n';
import { createChatRowBuilder } from '../rows/build-chat-rows';
import type { ChatRow } from '../rows/chat-row-types';

const EMPTY_IDS: ReadonlySet<string> = new Set();
// one function for every chat, so a row is rebuilt only when its message changes
const resolveCard = (message: ImMessage, participants: readonly ImParticipantItem[]) =>
  resolveCardMessagePayload(message.displayPayload, { participants });

/** The current time rounded down to the minute, moving on at each new minute. */
function useMinute(): number {
  const [minute, setMinute] = useState(() => Math.floor(Date.now() / 60_000) * 60_000);
  useEffect(() => {
    const timer = window.setTimeout(
      () => setMinute(Math.floor(Date.now() / 60_000) * 60_000),
      minute + 60_000 - Date.now(),
    );
    return () => window.clearTimeout(timer);
  }, [minute]);
  return minute;
}

/** The rows of a chat, built once per message object; a direct-AI chat shows only the person and the AI. */
export function useChatRows(input: {
  conversationId: string;
  kind: 'group' | 'dm';
  messages: readonly ImMessage[];
  pending: readonly PendingSend[];
  participants: readonly ImParticipantItem[];
  myParticipantId: string | null;
  myUserNo: string | null;
  localMedia: Readonly<Record<string, LocalMedia>>;
  playOnceMessageIds: readonly string[];
  reducedMotion: boolean;
}): ChatRow[] {
  const { t, locale } = useI18n();
  const messaging = useMessaging();
  const emoji = useCoreStore('reactionCatalog', selectInlineEmojiCatalog);
  const drafts = useStore(messaging.recalledDrafts, (s) => s.entries);
  const now = useMinute();
  const { conversationId, myUserNo } = input;
  // a new builder per conversation
  const build = useMemo(() => createChatRowBuilder(), [conversationId]); // eslint-disable-line react-hooks/exhaustive-deps
  const reeditable = useMemo(
    () => new Set(messaging.recalledDrafts.getState().reeditableMessageIds(myUserNo)),
    // the entries change when a draft is kept or expires
    [messaging, myUserNo, drafts], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const playOnce = useMemo(
    () => (input.reducedMotion ? EMPTY_IDS : new Set(input.playOnceMessageIds)),
    [input.reducedMotion, input.playOnceMessageIds],
  );
  return useMemo(() => {
    const rows = build({
      messages: input.messages,
      pending: input.pending,
      participants: input.participants,
      myParticipantId: input.myParticipantId,
      myUserNo,
      now,
      locale,
      t,
      emoji,
      localMedia: input.localMedia,
      reeditableMessageIds: reeditable,
      playOnceMessageIds: playOnce,
      resolveCard,
    });
    if (input.kind !== 'dm') return rows;
    const shown = rows.filter((row) => row.kind !== 'message' || row.role !== 'them');
    return dropOrphanDividers(shown);
  }, [
    build,
    input.kind,
    input.messages,
    input.pending,
    input.participants,
    input.myParticipantId,
    input.localMedia,
    myUserNo,
    now,
    locale,
    t,
    emoji,
    reeditable,
    playOnce,
  ]);
}

/** A divider whose rows were all dropped goes too. */
function dropOrphanDividers(rows: ChatRow[]): ChatRow[] {
  return rows.filter(
    (row, index) => row.kind !== 'divider' || (rows[index + 1] && rows[index + 1]!.kind !== 'divider'),
  );
}
