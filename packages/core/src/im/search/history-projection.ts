import type { ImMessage } from '@lurq/schemas';
import { isTerminalStatus, type ConversationCache } from '../cache/cache-types.ts';
import { acceptsMessageVersion } from '../cache/merge.ts';
import { quoteFromProjection } from '../cache/projection.ts';

export const HISTORY_PAGE_SIZE = 40;

const versionOf = (message: ImMessage) => ({
  version: message.currentVersion,
  terminal: isTerminalStatus(message.displayStatus),
});

/** Adds a page to the history's messages: ascending, one per id, a recalled or newer version never undone. */
export function mergeHistoryPage(current: readonly ImMessage[], incoming: readonly ImMessage[]): ImMessage[] {
  const byId = new Map(current.map((message) => [message.messageId, message]));
  for (const message of incoming) {
    const known = byId.get(message.messageId);
    if (!known || acceptsMessageVersion(versionOf(known), versionOf(message))) byId.set(message.messageId, message);
  }
  return [...byId.values()].sort((a, b) => a.conversationSeq - b.conversationSeq);
}

export interface HistoryProjection {
  messages: ImMessage[];
  /** Shown messages of which the cache knows a newer version than either copy at hand. */
  stale: ImMessage[];
}

function cachedCopies(cache: ConversationCache): Map<string, ImMessage> {
  const copies = new Map<string, ImMessage>();
  for (const list of [cache.olderMessages, cache.detached?.messages ?? [], cache.messages]) {
    for (const message of list) copies.set(message.messageId, message);
  }
  return copies;
}

/**
 * The history page as the live cache knows it: removed and hidden messages dropped, the cache's newer copies and
 * quote projections in place of the page's own.
 */
export function projectHistory(
  messages: readonly ImMessage[],
  cache: ConversationCache | undefined,
): HistoryProjection {
  if (!cache) return { messages: [...messages], stale: [] };
  const copies = cachedCopies(cache);
  const shown: ImMessage[] = [];
  const stale: ImMessage[] = [];
  for (const original of messages) {
    const record = cache.targetVersions.get(original.messageId);
    if (record?.removed || cache.hiddenMessageIds.has(original.messageId)) continue;
    const copy = copies.get(original.messageId);
    let message = copy && acceptsMessageVersion(versionOf(original), versionOf(copy)) ? copy : original;
    const quoted = message.quotedMessage;
    const quoteRecord = quoted ? cache.targetVersions.get(quoted.messageId) : undefined;
    if (quoted && quoteRecord?.projection) {
      message = { ...message, quotedMessage: quoteFromProjection(quoted, quoteRecord.projection) };
    }
    const known = record?.currentVersion;
    if (known != null && message.currentVersion != null && known > message.currentVersion && !record?.terminal) {
      stale.push(message);
    }
    shown.push(message);
  }
  return { messages: shown, stale };
}
