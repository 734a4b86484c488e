import {
  formatMessageTime,
  messageText,
  parseLinkPreview,
  parseServerTimestampMs,
  standaloneInlineEmoji,
  TIME_DIVIDER_GAP_MS,
  type InlineEmojiCatalog,
  type LocalMedia,
  type PendingSend,
} from '@lurq/core';
import { IM_TEXT_FORMAT_MARKDOWN, type ImMessage, type ImParticipantItem } from '@lurq/schemas';
import type { ChatRow, DividerRow, MessageRow, SystemRow } from './chat-row-types';
import { rowImage, rowSticker, rowVideo, rowVoice } from './message-media';
import { pendingRow } from './pending-rows';
import { participantsById, senderName, senderRole } from './sender-names';

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface ChatRowInput {
  messages: readonly ImMessage[];
  pending: readonly PendingSend[];
  participants: readonly ImParticipantItem[];
  myParticipantId: string | null;
  myUserNo: string | null;
  /** The chat passes the current time rounded down to the minute, so labels change once a minute at most. */
  now: number;
  locale: string;
  t: Translate;
  emoji: InlineEmojiCatalog;
  localMedia: Readonly<Record<string, LocalMedia>>;
  reeditableMessageIds: ReadonlySet<string>;
  playOnceMessageIds: ReadonlySet<string>;
  /** Messages a launch setting hides (a divination history); none by default. */
  hideMessage?: (message: ImMessage) => boolean;
  /** Turns a card message into the value a card renderer draws; cards show their fallback text without one. */
  resolveCard?: (message: ImMessage, participants: readonly ImParticipantItem[]) => unknown;
}

const SKIP = '[skip]';
const PLACEHOLDERS = new Set(['[image]', '[voice]', '[sticker]', '[card]', '[video]']);
const NO_ROW = null;

function cardText(message: ImMessage, t: Translate): string {
  const text = messageText(message);
  return text && !PLACEHOLDERS.has(text) ? text : t('chat.card.fallback');
}

/** The row of one server message, or null when it gets none. */
export function buildMessageRow(message: ImMessage, input: ChatRowInput): ChatRow | null {
  const { t } = input;
  if (message.messageType === 'SYSTEM_EVENT') return NO_ROW;
  const sender = message.senderParticipantId ?? null;
  const participant = sender ? participantsById(input.participants).get(sender) : undefined;
  const role = senderRole(sender, participant, input.myParticipantId);
  const text = messageText(message);
  if (participant?.participantType === 'AI_AGENT' && text.trim() === SKIP) return NO_ROW;
  if (input.hideMessage?.(message)) return NO_ROW;
  const seq = message.conversationSeq;

  if (message.displayStatus === 'RECALLED') {
    const mine = role === 'me';
    const row: SystemRow = {
      kind: 'system',
      id: message.messageId,
      seq,
      text: mine ? t('chat.recalledByMe') : t('chat.recalledByOther', { name: senderName(participant, t) }),
      message,
    };
    if (mine && input.reeditableMessageIds.has(message.messageId)) row.reedit = true;
    return row;
  }
  if (participant?.participantType === 'SYSTEM') {
    return { kind: 'system', id: message.messageId, seq, text, message };
  }

  const local = input.localMedia[message.messageId];
  const type = message.messageType;
  const reactions = message.reactions ?? [];
  const row: MessageRow = {
    kind: 'message',
    id: message.messageId,
    messageId: message.messageId,
    clientMessageId: message.clientMessageId ?? null,
    seq,
    time: parseServerTimestampMs(message.serverReceivedAt),
    messageType: type,
    role,
    markdown: type === 'TEXT' && message.displayPayload?.format === IM_TEXT_FORMAT_MARKDOWN,
    system: false,
    avatar: participant?.avatar ?? null,
    avatarFrame: participant?.avatarFrame ?? null,
    senderNo: participant?.participantType === 'USER' ? (participant.personNo ?? null) : null,
    senderParticipantId: sender,
    text: '',
    reactions,
    hasReactions: reactions.length > 0,
    reactionRows: Math.min(3, new Set(reactions.map((reaction) => reaction.reactionTypeId)).size),
    pending: false,
    uploading: false,
    failed: false,
    retryable: false,
    message,
  };
  if (role !== 'me') row.name = senderName(participant, t);
  if (message.quotedMessage) row.quotedMessage = message.quotedMessage;

  switch (type) {
    case 'IMAGE':
      row.image = rowImage(message, local);
      break;
    case 'VIDEO':
      row.video = rowVideo(message, local);
      break;
    case 'VOICE':
      row.voice = rowVoice(message, local);
      break;
    case 'STICKER':
      row.sticker = rowSticker(message, input.playOnceMessageIds.has(message.messageId));
      break;
    case 'CARD': {
      const card = input.resolveCard?.(message, input.participants);
      row.text = cardText(message, t);
      if (card) row.card = card;
      break;
    }
    default: {
      row.text = text;
      const emoji = text ? standaloneInlineEmoji(text.trim(), input.emoji) : null;
      if (emoji && !message.quotedMessage) row.standaloneEmoji = emoji;
      const preview = parseLinkPreview(message.displayPayload);
      if (preview) row.linkPreview = preview;
    }
  }
  return row;
}

type Deps = readonly unknown[];

const sameDeps = (a: Deps, b: Deps) => a.length === b.length && a.every((value, index) => Object.is(value, b[index]));

/** What every row depends on; when one of these changes, every message is looked at again. */
function sharedDeps(input: ChatRowInput): Deps {
  return [
    input.participants,
    input.myParticipantId,
    input.myUserNo,
    input.now,
    input.locale,
    input.t,
    input.emoji,
    input.localMedia,
    input.reeditableMessageIds,
    input.playOnceMessageIds,
    input.hideMessage,
    input.resolveCard,
  ];
}

function messageDeps(message: ImMessage, input: ChatRowInput): Deps {
  return [
    input.participants,
    input.myParticipantId,
    input.myUserNo,
    input.locale,
    input.t,
    input.emoji,
    input.localMedia[message.messageId],
    input.reeditableMessageIds.has(message.messageId),
    input.playOnceMessageIds.has(message.messageId),
    input.hideMessage,
    input.resolveCard,
  ];
}

/** Where the rows of the messages stood after the previous build, to carry on from its unchanged start. */
interface Previous {
  shared: Deps;
  messages: readonly ImMessage[];
  /** How many messages it held when it was built. */
  count: number;
  /** The rows of the previous build; its first `rowsBefore[messages.length]` are the messages' (dividers included). */
  rows: ChatRow[];
  /** For message i: how many rows came before it, and the time the divider rule compared it with. */
  rowsBefore: number[];
  timeBefore: (number | null)[];
}

/**
 * Builds rows and remembers, per message object, the row and what it was built from: a new message or a
 * change of one leaves every other row (and its identity) as it was. One builder per conversation.
 *
 * A build carries on from the previous one: the messages it shares at the start (the same objects, with the
 * same shared inputs) keep their rows without being looked at, so a pushed message into a long history costs
 * one row, not the whole list again.
 */
export function createChatRowBuilder() {
  const memo = new WeakMap<ImMessage, { deps: Deps; row: ChatRow | null; time: number }>();
  const pendingMemo = new WeakMap<PendingSend, { deps: Deps; row: MessageRow }>();
  const dividers = new Map<string, DividerRow>();
  let previous: Previous | null = null;

  const divider = (id: string, label: string): DividerRow => {
    const known = dividers.get(id);
    if (known && known.label === label) return known;
    const row: DividerRow = { kind: 'divider', id, label };
    dividers.set(id, row);
    return row;
  };

  return function build(input: ChatRowInput): ChatRow[] {
    const shared = sharedDeps(input);
    let start = 0;
    // a list changed in place since (same array, other length) is not trusted: everything is looked at again
    if (
      previous &&
      sameDeps(previous.shared, shared) &&
      previous.rowsBefore.length === previous.count + 1 &&
      (previous.messages !== input.messages || previous.count === input.messages.length)
    ) {
      const limit = Math.min(previous.count, input.messages.length);
      while (start < limit && previous.messages[start] === input.messages[start]) start += 1;
    }
    const rowsBefore = previous && start > 0 ? previous.rowsBefore.slice(0, start) : [];
    const timeBefore = previous && start > 0 ? previous.timeBefore.slice(0, start) : [];
    const rows: ChatRow[] = previous && start > 0 ? previous.rows.slice(0, previous.rowsBefore[start]) : [];
    let lastTime: number | null = previous && start > 0 ? previous.timeBefore[start]! : null;
    const place = (row: ChatRow, time: number, dividerId: string) => {
      if (!Number.isNaN(time)) {
        if (lastTime === null || time - lastTime > TIME_DIVIDER_GAP_MS) {
          rows.push(divider(dividerId, formatMessageTime(time, input.now, input.locale)));
        }
        lastTime = time;
      }
      rows.push(row);
    };

    for (let index = start; index < input.messages.length; index += 1) {
      const message = input.messages[index]!;
      rowsBefore.push(rows.length);
      timeBefore.push(lastTime);
      const deps = messageDeps(message, input);
      let entry = memo.get(message);
      if (!entry || !sameDeps(entry.deps, deps)) {
        const time = entry?.time ?? parseServerTimestampMs(message.serverReceivedAt);
        entry = { deps, row: buildMessageRow(message, input), time };
        memo.set(message, entry);
      }
      if (entry.row) place(entry.row, entry.time, `div-${message.messageId}`);
    }
    rowsBefore.push(rows.length);
    timeBefore.push(lastTime);
    previous = { shared, messages: input.messages, count: input.messages.length, rows, rowsBefore, timeBefore };

    if (input.pending.length === 0) return rows;
    const returned = returnedClientIds(input);
    for (const item of input.pending) {
      if (returned.has(item.clientMessageId)) continue;
      const deps = [input.participants, input.myParticipantId, input.emoji];
      let entry = pendingMemo.get(item);
      if (!entry || !sameDeps(entry.deps, deps)) {
        entry = { deps, row: pendingRow(item, input) };
        pendingMemo.set(item, entry);
      }
      place(entry.row, item.createdAt, `div-${item.clientMessageId}`);
    }
    return rows;
  };
}

/** The pending sends whose message is already in the list (mine, by client message id): they get no row of their own. */
function returnedClientIds(input: ChatRowInput): Set<string> {
  const waiting = new Set(input.pending.map((item) => item.clientMessageId));
  const returned = new Set<string>();
  for (let index = input.messages.length - 1; index >= 0 && returned.size < waiting.size; index -= 1) {
    const message = input.messages[index]!;
    const mine = input.myParticipantId === null || message.senderParticipantId === input.myParticipantId;
    if (message.clientMessageId && mine && waiting.has(message.clientMessageId)) returned.add(message.clientMessageId);
  }
  return returned;
}

/** Rows without memory (tests, one-off captures). */
export function buildChatRows(input: ChatRowInput): ChatRow[] {
  return createChatRowBuilder()(input);
}
