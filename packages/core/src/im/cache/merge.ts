import type { ImMessage } from '@lurq/schemas';

/** Highest sequence of a list, 0 when empty (lists are ascending). */
export function maxSeq(list: readonly ImMessage[]): number {
  let max = 0;
  for (const message of list) if (message.conversationSeq > max) max = message.conversationSeq;
  return max;
}

export function minSeq(list: readonly ImMessage[]): number | null {
  let min: number | null = null;
  for (const message of list) if (min === null || message.conversationSeq < min) min = message.conversationSeq;
  return min;
}

const bySeq = (a: ImMessage, b: ImMessage) => a.conversationSeq - b.conversationSeq;

function keepClientId(winner: ImMessage, loser: ImMessage | undefined): ImMessage {
  if (!loser?.clientMessageId || winner.clientMessageId) return winner;
  return { ...winner, clientMessageId: loser.clientMessageId };
}

/**
 * Union by message id, b winning (a client message id known from a survives), ascending by sequence. Keeps the
 * identity of a when b adds nothing new.
 */
export function mergeMessages(a: readonly ImMessage[], b: readonly ImMessage[]): ImMessage[] {
  if (b.length === 0) return a as ImMessage[];
  if (a.length === 0) {
    const seen = new Map<string, ImMessage>();
    for (const message of b) seen.set(message.messageId, keepClientId(message, seen.get(message.messageId)));
    return [...seen.values()].sort(bySeq);
  }
  const incoming = new Map<string, ImMessage>();
  for (const message of b) incoming.set(message.messageId, keepClientId(message, incoming.get(message.messageId)));
  const last = a[a.length - 1] as ImMessage;
  // The common case (new messages after the window) appends without copying the window item by item.
  let appendOnly = true;
  for (const message of incoming.values()) {
    if (message.conversationSeq <= last.conversationSeq) {
      appendOnly = false;
      break;
    }
  }
  // A message keeps its sequence for life, so one above the window's last cannot already be in it.
  if (appendOnly) return a.concat([...incoming.values()].sort(bySeq));
  const kept: ImMessage[] = [];
  let changed = false;
  for (const message of a) {
    const replacement = incoming.get(message.messageId);
    if (replacement) {
      incoming.delete(message.messageId);
      const winner = keepClientId(replacement, message);
      if (winner !== message) changed = true;
      kept.push(winner);
    } else {
      kept.push(message);
    }
  }
  if (incoming.size === 0) {
    if (!changed) return a as ImMessage[];
    return needsSort(kept) ? kept.sort(bySeq) : kept;
  }
  return mergeSorted(kept, [...incoming.values()].sort(bySeq));
}

function needsSort(list: readonly ImMessage[]): boolean {
  for (let i = 1; i < list.length; i += 1) {
    if ((list[i] as ImMessage).conversationSeq < (list[i - 1] as ImMessage).conversationSeq) return true;
  }
  return false;
}

function mergeSorted(a: ImMessage[], b: ImMessage[]): ImMessage[] {
  if (needsSort(a)) a.sort(bySeq);
  const out: ImMessage[] = new Array(a.length + b.length);
  let i = 0;
  let j = 0;
  let k = 0;
  while (i < a.length && j < b.length) {
    out[k++] =
      (a[i] as ImMessage).conversationSeq <= (b[j] as ImMessage).conversationSeq
        ? (a[i++] as ImMessage)
        : (b[j++] as ImMessage);
  }
  while (i < a.length) out[k++] = a[i++] as ImMessage;
  while (j < b.length) out[k++] = b[j++] as ImMessage;
  return out;
}

/**
 * Index of the message with this id in an ascending list, found through its sequence (a message keeps its
 * sequence for life); -1 when absent.
 */
export function indexBySeq(list: readonly ImMessage[], seq: number, messageId: string): number {
  let low = 0;
  let high = list.length - 1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    const value = (list[mid] as ImMessage).conversationSeq;
    if (value < seq) low = mid + 1;
    else if (value > seq) high = mid - 1;
    else {
      for (let i = mid; i >= 0 && (list[i] as ImMessage).conversationSeq === seq; i -= 1) {
        if ((list[i] as ImMessage).messageId === messageId) return i;
      }
      for (let i = mid + 1; i < list.length && (list[i] as ImMessage).conversationSeq === seq; i += 1) {
        if ((list[i] as ImMessage).messageId === messageId) return i;
      }
      return -1;
    }
  }
  return -1;
}

export interface VersionState {
  version: number | null | undefined;
  terminal: boolean;
}

/** A terminal version is never replaced by a live one; otherwise an unknown version or a newer-or-equal passes. */
export function acceptsMessageVersion(old: VersionState | null | undefined, next: VersionState): boolean {
  if (!old) return true;
  if (old.terminal && !next.terminal) return false;
  if (old.version == null || next.version == null) return true;
  return next.version >= old.version;
}
