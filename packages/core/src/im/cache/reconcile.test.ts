import { describe, expect, it } from 'vitest';
import { makeImageMessage, makeMessage, range } from '../test-support/messages.ts';
import { emptyConversationCache, type ConversationCache } from './cache-types.ts';
import { messageImage } from './images.ts';
import { mergeMessages } from './merge.ts';
import { reconcileMessages, type MediaUpdate } from './reconcile.ts';
import { trimConversation } from './trim.ts';
import type { ImMessage } from '@lurq/schemas';

/** Applies a write as the store does: reconcile, then place the accepted items into the latest window. */
function write(cache: ConversationCache, incoming: ImMessage[], media: MediaUpdate[] = []): ConversationCache {
  const result = reconcileMessages(cache, incoming, media);
  return { ...result.cache, messages: mergeMessages(result.cache.messages, result.accepted) };
}

const ready = (revision: number) => ({
  mediaId: 'media-1',
  state: 'ready',
  mediaRevision: revision,
  url: 'https://cdn.test/a.jpg',
});
const pending = (revision: number) => ({ mediaId: 'media-1', state: 'pending', mediaRevision: revision });

describe('reconcileMessages', () => {
  it('shows a message already seen recalled through a quote as a tombstone when its NORMAL record arrives', () => {
    const quoting = makeMessage(2, {
      quotedMessageId: 'm1',
      quotedMessage: { messageId: 'm1', quoteState: 'RECALLED', sourceDisplayStatus: 'RECALLED', currentVersion: 2 },
    });
    let cache = write(emptyConversationCache(), [quoting]);
    cache = write(cache, [makeMessage(1)]);
    expect(cache.messages.map((m) => [m.messageId, m.displayStatus, m.displayPayload])).toEqual([
      ['m1', 'RECALLED', null],
      ['m2', 'NORMAL', { text: 'text 2' }],
    ]);
  });

  it.each([
    ['an edit with version 2 after version 3 is ignored', 2, 'v3'],
    ['an edit without a version is accepted', null, 'late'],
    ['an edit with version 4 is accepted', 4, 'late'],
  ])('%s', (_name, version, expectedText) => {
    let cache = write(emptyConversationCache(), [
      makeMessage(1, { currentVersion: 3, displayPayload: { text: 'v3' } }),
    ]);
    cache = write(cache, [
      makeMessage(1, { currentVersion: version, displayStatus: 'EDITED', displayPayload: { text: 'late' } }),
    ]);
    expect(cache.messages[0]?.displayPayload).toEqual({ text: expectedText });
  });

  it('never re-adds a message deleted for me from a late page', () => {
    let cache = write(emptyConversationCache(), range(1, 3));
    cache = {
      ...cache,
      messages: cache.messages.filter((m) => m.messageId !== 'm2'),
      targetVersions: cache.targetVersions.withChanges(new Map([['m2', { terminal: true, removed: true }]])),
    };
    cache = write(cache, range(1, 3));
    expect(cache.messages.map((m) => m.messageId)).toEqual(['m1', 'm3']);
  });

  it.each([
    ['pending with the same revision does not replace ready', pending(4), 'ready', 4],
    ['pending with a higher revision does', pending(5), 'pending', 5],
  ])('image: %s', (_name, incomingImage, state, revision) => {
    let cache = write(emptyConversationCache(), [makeImageMessage(1, ready(4))]);
    cache = write(cache, [makeImageMessage(1, incomingImage)]);
    expect(messageImage(cache.messages[0]!)).toMatchObject({ state, mediaRevision: revision });
  });

  it('applies a media update only to the message with the same media id', () => {
    let cache = write(emptyConversationCache(), [makeImageMessage(1, pending(1))]);
    cache = write(
      cache,
      [],
      [{ messageId: 'm1', image: { mediaId: 'other', state: 'ready', mediaRevision: 2, url: 'https://x' } }],
    );
    expect(messageImage(cache.messages[0]!)).toMatchObject({ state: 'pending' });
    cache = write(cache, [], [{ messageId: 'm1', image: ready(2) }]);
    expect(messageImage(cache.messages[0]!)).toMatchObject({ state: 'ready', mediaRevision: 2 });
  });

  it('drops the payload of a recalled image and keeps the highest version', () => {
    let cache = write(emptyConversationCache(), [makeImageMessage(1, ready(1), { currentVersion: 3 })]);
    cache = write(cache, [makeMessage(1, { messageType: 'IMAGE', displayStatus: 'RECALLED', currentVersion: 2 })]);
    expect(cache.messages[0]).toMatchObject({ displayStatus: 'RECALLED', currentVersion: 3, displayPayload: null });
  });

  it('rewrites quotes of a message that gets recalled', () => {
    const quoting = makeMessage(2, {
      quotedMessage: { messageId: 'm1', quoteState: 'AVAILABLE', contentPreview: 'text 1' },
    });
    let cache = write(emptyConversationCache(), [makeMessage(1), quoting]);
    cache = write(cache, [makeMessage(1, { displayStatus: 'RECALLED', currentVersion: 2, displayPayload: null })]);
    expect(cache.messages[1]?.quotedMessage).toMatchObject({ quoteState: 'RECALLED', contentPreview: null });
  });

  it('merges reactions only with a higher reaction version', () => {
    let cache = write(emptyConversationCache(), [makeMessage(1, { reactionVersion: 2, reactions: [] })]);
    const reaction = { reactionTypeId: 'like', count: 1, participants: [] };
    cache = write(cache, [makeMessage(1, { reactionVersion: 1, reactions: [reaction] })]);
    expect(cache.messages[0]?.reactions).toEqual([]);
    cache = write(cache, [makeMessage(1, { reactionVersion: 3, reactions: [reaction] })]);
    expect(cache.messages[0]?.reactions).toEqual([reaction]);
  });

  it('applies a mutation carried by a system event to the cached message', () => {
    let cache = write(emptyConversationCache(), [makeMessage(1)]);
    const event = makeMessage(2, {
      messageType: 'SYSTEM_EVENT',
      displayPayload: {
        event: 'message_mutated',
        message: makeMessage(1, { currentVersion: 2, displayStatus: 'EDITED', displayPayload: { text: 'edited' } }),
      },
    });
    cache = write(cache, [event]);
    expect(cache.messages[0]?.displayPayload).toEqual({ text: 'edited' });
  });

  it('keeps list identity when nothing changed', () => {
    const cache = write(emptyConversationCache(), range(1, 3));
    const again = reconcileMessages(cache, []);
    expect(again.cache.messages).toBe(cache.messages);
  });
});

describe('trimming', () => {
  it.each([
    ['syncedSeq at the 100th keeps 251 from the 100th on', 100, 251, 100],
    ['syncedSeq at the newest keeps the newest 200', 350, 200, 151],
    ['never synced keeps everything', null, 350, 1],
  ])('%s', (_name, syncedSeq, kept, first) => {
    const cache = { ...write(emptyConversationCache(), range(1, 350)), syncedSeq };
    const trimmed = trimConversation(cache);
    expect(trimmed.messages).toHaveLength(kept);
    expect(trimmed.messages[0]?.conversationSeq).toBe(first);
  });

  it('leaves an open history alone unless forced, and forgets records worth nothing', () => {
    const base = write(emptyConversationCache(), range(1, 300));
    const cache = { ...base, syncedSeq: 300, olderMessages: [makeMessage(0)] };
    expect(trimConversation(cache)).toBe(cache);
    const forced = trimConversation(cache, true);
    expect(forced).toMatchObject({ olderMessages: [], hasMoreOlder: true });
    expect(forced.targetVersions.get('m1')).toBeUndefined();
    expect(forced.targetVersions.get('m300')).toBeDefined();
  });
});
