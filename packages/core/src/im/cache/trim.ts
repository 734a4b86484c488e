import type { ImMessage } from '@lurq/schemas';
import type { ConversationCache, VersionRecord } from './cache-types.ts';

export const CLOSED_CONVERSATION_LIMIT = 200;

const worthKeeping = (record: VersionRecord): boolean =>
  record.terminal ||
  record.removed ||
  (record.currentVersion ?? 0) > 1 ||
  record.reactionVersion != null ||
  !!record.projection?.image ||
  !!record.projection?.video;

/**
 * Shrinks a closed conversation to its newest 200 messages without losing anything above `syncedSeq` (the sync
 * would not fetch it again). Forced (on release) it also drops older pages and a detached window.
 */
export function trimConversation(cache: ConversationCache, force = false): ConversationCache {
  if (!force && (cache.olderMessages.length > 0 || cache.detached)) return cache;
  const messages = cache.messages;
  let cut = 0;
  if (cache.syncedSeq !== null && messages.length > CLOSED_CONVERSATION_LIMIT) {
    cut = messages.length - CLOSED_CONVERSATION_LIMIT;
    while (cut > 0 && (messages[cut] as ImMessage).conversationSeq > cache.syncedSeq) cut -= 1;
  }
  const dropped: ImMessage[] = messages.slice(0, cut);
  if (force) {
    dropped.push(...cache.olderMessages);
    if (cache.detached) dropped.push(...cache.detached.messages);
  }
  if (dropped.length === 0) return cache;
  const kept = cut > 0 ? messages.slice(cut) : messages;
  const referenced = new Set<string>();
  for (const message of kept) {
    referenced.add(message.messageId);
    if (message.quotedMessage) referenced.add(message.quotedMessage.messageId);
  }
  const removals = new Map<string, undefined>();
  for (const message of dropped) {
    for (const id of [message.messageId, message.quotedMessage?.messageId]) {
      if (!id || referenced.has(id)) continue;
      const record = cache.targetVersions.get(id);
      if (record && !worthKeeping(record)) removals.set(id, undefined);
    }
  }
  const links = new Map<string, ReadonlyArray<readonly [number, string]> | undefined>();
  for (const message of dropped) {
    const quoted = message.quotedMessage?.messageId;
    if (!quoted) continue;
    const current = links.get(quoted) ?? cache.quotedBy.get(quoted) ?? [];
    const rest = current.filter(([, id]) => id !== message.messageId);
    links.set(quoted, rest.length ? rest : undefined);
  }
  return {
    ...cache,
    quotedBy: cache.quotedBy.withChanges(links),
    messages: kept,
    olderMessages: force ? [] : cache.olderMessages,
    detached: force ? null : cache.detached,
    targetVersions: cache.targetVersions.withChanges(removals),
    hasMoreOlder: true,
  };
}
