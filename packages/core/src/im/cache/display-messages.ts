import type { ImMessage } from '@lurq/schemas';
import type { ConversationCache } from './cache-types.ts';
import { mergeMessages } from './merge.ts';

const memo = new WeakMap<ConversationCache, ImMessage[]>();

/**
 * What the chat shows: the detached window when there is one, else older pages with the latest window; hidden
 * messages left out and quotes of them shown as unavailable. Memoised per cache object.
 */
export function displayMessages(cache: ConversationCache | undefined): ImMessage[] {
  if (!cache) return [];
  const known = memo.get(cache);
  if (known) return known;
  const base = cache.detached ? cache.detached.messages : mergeMessages(cache.olderMessages, cache.messages);
  const hidden = cache.hiddenMessageIds;
  const shown =
    hidden.size === 0
      ? base
      : base
          .filter((message) => !hidden.has(message.messageId))
          .map((message) =>
            message.quotedMessage && hidden.has(message.quotedMessage.messageId)
              ? {
                  ...message,
                  quotedMessage: {
                    ...message.quotedMessage,
                    quoteState: 'UNAVAILABLE' as const,
                    contentPreview: null,
                    image: null,
                    video: null,
                  },
                }
              : message,
          );
  memo.set(cache, shown);
  return shown;
}

/** Highest sequence held in any of the conversation's lists, 0 when none. */
export function highestCachedSeq(cache: ConversationCache | undefined): number {
  if (!cache) return 0;
  const last = (list: readonly ImMessage[]) => list[list.length - 1]?.conversationSeq ?? 0;
  return Math.max(last(cache.messages), last(cache.olderMessages), last(cache.detached?.messages ?? []));
}

export function lowestCachedSeq(cache: ConversationCache | undefined): number | null {
  if (!cache) return null;
  const first = [cache.olderMessages[0], cache.messages[0]].filter((m): m is ImMessage => !!m);
  return first.length ? Math.min(...first.map((m) => m.conversationSeq)) : null;
}
