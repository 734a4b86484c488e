import type { ImMessage } from '@lurq/schemas';
import { describe, expect, it, vi } from 'vitest';
import { emptyConversationCache, type ConversationCache, type VersionRecord } from '../cache/cache-types.ts';
import { PersistentMap } from '../cache/persistent-map.ts';
import { createHistoryPage, editedWithoutBody } from './history-page.ts';
import { mergeHistoryPage, projectHistory } from './history-projection.ts';

const msg = (seq: number, over: Partial<ImMessage> = {}): ImMessage => ({
  messageId: `m${seq}`,
  conversationId: 'c',
  conversationSeq: seq,
  messageType: 'TEXT',
  currentVersion: 1,
  displayStatus: 'NORMAL',
  ...over,
});

function cacheWith(over: {
  messages?: ImMessage[];
  records?: Record<string, VersionRecord>;
  hidden?: string[];
}): ConversationCache {
  const versions = PersistentMap.from<VersionRecord>(Object.entries(over.records ?? {}));
  return {
    ...emptyConversationCache(),
    messages: over.messages ?? [],
    targetVersions: versions,
    hiddenMessageIds: new Set(over.hidden ?? []),
  };
}

describe('the history page through the live cache', () => {
  const page = [msg(1), msg(2), msg(3)];
  it.each<[string, ConversationCache, number[], string[]]>([
    [
      'a message deleted for me is dropped',
      cacheWith({ records: { m2: { terminal: false, removed: true } } }),
      [1, 3],
      [],
    ],
    ['a hidden message is dropped', cacheWith({ hidden: ['m1'] }), [2, 3], []],
    [
      'a newer version the cache only heard of is read exactly',
      cacheWith({ records: { m3: { terminal: false, removed: false, currentVersion: 4 } } }),
      [1, 2, 3],
      ['m3'],
    ],
  ])('%s', (_name, cache, seqs, stale) => {
    const shown = projectHistory(page, cache);
    expect(shown.messages.map((m) => m.conversationSeq)).toEqual(seqs);
    expect(shown.stale.map((m) => m.messageId)).toEqual(stale);
  });

  it("shows the cache's recalled copy in place of the page's", () => {
    const recalled = msg(2, { displayStatus: 'RECALLED', currentVersion: 2 });
    const shown = projectHistory(page, cacheWith({ messages: [recalled] }));
    expect(shown.messages[1]).toBe(recalled);
  });

  it('never lets an older page undo a recall', () => {
    const recalled = msg(2, { displayStatus: 'RECALLED', currentVersion: 2 });
    expect(mergeHistoryPage([recalled], [msg(2), msg(4)]).map((m) => m.displayStatus)).toEqual(['RECALLED', 'NORMAL']);
  });
});

describe('loading the history around a target', () => {
  const deps = (items: ImMessage[]) => ({
    fetchAround: vi.fn(() => Promise.resolve({ items, hasMoreBefore: true, hasMoreAfter: true })),
    fetchPage: vi.fn(() => Promise.resolve({ items: [] as ImMessage[], hasMore: true })),
    fetchParticipants: () => Promise.resolve({ participants: [], myParticipantId: 'me' }),
    guarded: <T>(read: () => Promise<T>) => read(),
    verifyAccess: () => Promise.resolve(),
    generation: () => 1,
    islandError: () => null,
  });

  it.each([0, -3, 1.5, Number.NaN])('a target of %s shows an empty page without asking', async (target) => {
    const d = deps([]);
    const history = createHistoryPage(target, d);
    history.load();
    expect(history.store.getState()).toMatchObject({ status: 'ready', invalidTarget: true, messages: [] });
    expect(d.fetchAround).not.toHaveBeenCalled();
  });

  it('claims no more on either side when nothing came back', async () => {
    const history = createHistoryPage(5, deps([]));
    history.load();
    await vi.waitFor(() => expect(history.store.getState().status).toBe('ready'));
    expect(history.store.getState()).toMatchObject({ hasMoreBefore: false, hasMoreAfter: false });
  });

  it('drops the older side once a page does not go past the edge', async () => {
    const d = deps([msg(4), msg(5), msg(6)]);
    const history = createHistoryPage(5, d);
    history.load();
    await vi.waitFor(() => expect(history.store.getState().status).toBe('ready'));
    history.loadOlder();
    await vi.waitFor(() => expect(history.store.getState().loadingDirection).toBeNull());
    expect(d.fetchPage).toHaveBeenCalledWith({ beforeSeq: 4, limit: 40 });
    expect(history.store.getState().hasMoreBefore).toBe(false);
  });
});

describe('edits announced without the message', () => {
  const shown = [msg(4), msg(5)];
  const edited = (payload: Record<string, unknown>, eventType = 'MESSAGE_EDITED') => ({ eventType, payload });

  it.each([
    ['names a shown message by id and number', edited({ messageId: 'm5', conversationSeq: 5 }), 'm5'],
    ['names it by id alone', edited({ messageId: 'm4' }), 'm4'],
    ['carries the message (the cache brings it)', edited({ messageId: 'm5', message: msg(5) }), null],
    [
      'changes only the media (the image source refreshes it)',
      edited({ messageId: 'm5', conversationSeq: 5, mediaChanged: { mediaId: 'x', mediaRevision: 2 } }),
      null,
    ],
    ['names a message the page does not show', edited({ messageId: 'm9', conversationSeq: 9 }), null],
    ['names the id with another number', edited({ messageId: 'm5', conversationSeq: 6 }), null],
    ['is another event', edited({ messageId: 'm5', conversationSeq: 5 }, 'MESSAGE_RECALLED'), null],
    ['has no usable id', edited({ messageId: 7, conversationSeq: 5 }), null],
  ])('%s', (_name, event, expected) => {
    expect(editedWithoutBody(event, shown)?.messageId ?? null).toBe(expected);
  });
});
