import type { ImMessage, ImParticipantItem } from '@lurq/schemas';
import { messageImage } from '../../im/cache/images.ts';
import { messageText } from '../../im/message-text.ts';
import { parseServerTimestampMs } from '../../im/message-time.ts';

export type ArchiveContent =
  { kind: 'text'; text: string } | { kind: 'image'; url: string } | { kind: 'recalled' } | { kind: 'unsupported' };

export type ArchiveRow =
  | { kind: 'day'; id: string; timeMs: number }
  | { kind: 'system'; id: string; seq: number; text: string }
  | {
      kind: 'message';
      id: string;
      seq: number;
      mine: boolean;
      senderName: string;
      timeMs: number;
      content: ArchiveContent;
    };

export interface ArchivePeople {
  myParticipantId: string | null;
  participants: readonly ImParticipantItem[];
}

/** Two reads of the archive as one list in order; a message read twice keeps its later copy. */
export function mergeArchiveMessages(current: readonly ImMessage[], incoming: readonly ImMessage[]): ImMessage[] {
  const bySeq = new Map<number, ImMessage>();
  for (const message of [...current, ...incoming]) bySeq.set(message.conversationSeq, message);
  return [...bySeq.values()].sort((a, b) => a.conversationSeq - b.conversationSeq);
}

/** What a message shows in the archive; a picture only from an address the media check allows. */
export function archiveContent(message: ImMessage, allowedUrl: (url: string) => boolean): ArchiveContent {
  if (message.displayStatus === 'RECALLED') return { kind: 'recalled' };
  if (message.messageType === 'TEXT') {
    const text = messageText(message);
    return text ? { kind: 'text', text } : { kind: 'unsupported' };
  }
  if (message.messageType === 'IMAGE') {
    const url = messageImage(message)?.url;
    return typeof url === 'string' && allowedUrl(url) ? { kind: 'image', url } : { kind: 'unsupported' };
  }
  return { kind: 'unsupported' };
}

const dayKey = (ms: number) => {
  const date = new Date(ms);
  return Number.isNaN(ms) ? 'unknown' : `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;
};

const HIDDEN_STATUSES: ReadonlySet<string> = new Set(['DELETED', 'REDACTED']);

/** The archive's rows: a day header before the first message of each local day, then its messages. */
export function buildArchiveRows(
  messages: readonly ImMessage[],
  people: ArchivePeople,
  allowedUrl: (url: string) => boolean,
): ArchiveRow[] {
  const names = new Map(people.participants.map((p) => [p.participantId, p.displayName ?? '']));
  const rows: ArchiveRow[] = [];
  let day: string | null = null;
  for (const message of messages) {
    if (HIDDEN_STATUSES.has(message.displayStatus ?? '')) continue;
    const timeMs = parseServerTimestampMs(message.serverReceivedAt);
    const key = dayKey(timeMs);
    if (key !== day) {
      day = key;
      rows.push({ kind: 'day', id: `day-${message.conversationSeq}`, timeMs });
    }
    if (message.messageType === 'SYSTEM_EVENT') {
      rows.push({ kind: 'system', id: message.messageId, seq: message.conversationSeq, text: messageText(message) });
      continue;
    }
    const sender = message.senderParticipantId ?? '';
    rows.push({
      kind: 'message',
      id: message.messageId,
      seq: message.conversationSeq,
      mine: sender !== '' && sender === people.myParticipantId,
      senderName: names.get(sender) ?? '',
      timeMs,
      content: archiveContent(message, allowedUrl),
    });
  }
  return rows;
}
