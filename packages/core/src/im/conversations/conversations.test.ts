import { describe, expect, it, vi } from 'vitest';
import type { SpaceCard } from '@lurq/schemas';
import { createIslandListStore } from '../../islands/island-list-store.ts';
import { systemClock } from '../../realtime/clock.ts';
import { createKeyValueStorage, createMemoryStorage } from '../../storage/key-value-storage.ts';
import { parseServerTimestampMs } from '../message-time.ts';
import { createFakeHttp, createTestContext, deferred, flush } from '../test-support/fake-http.ts';
import { makeCard, makeIsland } from '../test-support/islands.ts';
import { orderIslands, totalUnread } from './conversation-order.ts';
import { createConversationsStore } from './conversations-store.ts';
import { createUnreadActions } from './unread-actions.ts';

function setUp(initial: SpaceCard[]) {
  let cards = initial;
  const { http } = createFakeHttp(() => cards);
  const { context } = createTestContext();
  const islands = createIslandListStore({
    http,
    context,
    storage: createKeyValueStorage(() => createMemoryStorage()),
    getLaunchSettings: () => null,
  });
  const conversations = createConversationsStore({
    islands,
    context,
    clock: systemClock,
    parseTime: parseServerTimestampMs,
  });
  return { islands, conversations, setCards: (next: SpaceCard[]) => (cards = next) };
}

const at = (iso: string) => iso;

describe('list order', () => {
  it('sorts by the newest of group, private chat, creation and my own sends; pins first; archived last', () => {
    const a = makeIsland({ spaceNo: 'a', conversationId: 'ga', lastMessageAt: at('2026-01-02T10:00:00Z') });
    const b = makeIsland({
      spaceNo: 'b',
      conversationId: 'gb',
      lastMessageAt: at('2026-01-01T10:00:00Z'),
      directAi: {
        conversationId: 'db',
        unreadCount: 0,
        lastMessagePreview: null,
        lastMessageAt: at('2026-01-02T11:00:00Z'),
        lastMessageSeq: 1,
      },
    });
    const c = makeIsland({ spaceNo: 'c', conversationId: 'gc', lastMessageAt: null });
    const archived = makeIsland({ spaceNo: 'z', conversationId: 'gz', archived: true });
    const order = (pins = {}, bumps = {}) =>
      orderIslands([a, b, c], [archived], pins, bumps, parseServerTimestampMs).map((island) => island.spaceNo);
    expect(order()).toEqual(['b', 'a', 'c', 'z']);
    expect(order({ gc: true })).toEqual(['c', 'b', 'a', 'z']);
    expect(order({}, { ga: Date.parse('2026-01-03T00:00:00Z') })).toEqual(['a', 'b', 'c', 'z']);
  });

  it('adds group and private chat unread counts, ignoring negatives', () => {
    const island = makeIsland({ unreadCount: 3 });
    island.directAi!.unreadCount = 2;
    expect(totalUnread([island, makeIsland({ unreadCount: -1, directAi: null })])).toBe(5);
  });
});

describe('conversation store', () => {
  it('loads, keeps unchanged entries and splits archived islands', async () => {
    const { conversations, setCards, islands } = setUp([makeCard('s1'), makeCard('s2', { archived: true })]);
    await conversations.getState().load();
    const first = conversations.getState().groups;
    expect(first.map((i) => i.spaceNo)).toEqual(['s1']);
    expect(conversations.getState().archivedGroups.map((i) => i.spaceNo)).toEqual(['s2']);
    setCards([makeCard('s1'), makeCard('s2', { archived: true })]);
    await islands.getState().refreshGroups();
    await conversations.getState().syncLatest();
    expect(conversations.getState().groups).toBe(first);
  });

  it('records a notification baseline on unmute until the list catches up', async () => {
    const muted = { level: 'NONE', version: 1 };
    const { conversations, setCards } = setUp([
      makeCard('s1', { group: { conversationId: 'g', unreadCount: 5, notificationSettings: muted } }),
    ]);
    await conversations.getState().load();
    conversations.getState().applyNotificationSettings('g', { level: 'ALL', version: 2 });
    expect(conversations.getState().notificationBaselinePending).toEqual({ g: 2 });
    setCards([
      makeCard('s1', {
        group: { conversationId: 'g', unreadCount: 5, notificationSettings: { level: 'ALL', version: 2 } },
      }),
    ]);
    await flush(30);
    expect(conversations.getState().notificationBaselinePending).toEqual({});
  });

  it('marks a conversation read locally and remembers its unread count for the jump', async () => {
    const { conversations } = setUp([
      makeCard('s1', { group: { conversationId: 'g', unreadCount: 4, lastMessageSeq: 40 } }),
    ]);
    await conversations.getState().load();
    conversations.getState().markConversationRead('g');
    expect(conversations.getState().groups[0]?.unreadCount).toBe(0);
    expect(conversations.getState().consumeUnreadSnapshot('g')).toEqual({ count: 4, newestSeq: 40 });
    expect(conversations.getState().consumeUnreadSnapshot('g')).toBeNull();
  });

  it('sets an error only when the first load fails', async () => {
    const { islands, conversations } = setUp([]);
    vi.spyOn(islands.getState(), 'ensureGroups').mockRejectedValueOnce(new Error('offline'));
    await conversations.getState().load();
    expect(conversations.getState()).toMatchObject({ status: 'error', error: 'offline' });
  });
});

describe('mark all read', () => {
  it('sends one receipt per unread conversation, at most 4 at a time, then syncs', async () => {
    const cards = Array.from({ length: 9 }, (_, i) =>
      makeCard(`s${i}`, { group: { conversationId: `g${i}`, unreadCount: 1 } }),
    );
    const { islands, conversations } = setUp(cards);
    await conversations.getState().load();
    let inFlight = 0;
    let most = 0;
    const gates: Array<ReturnType<typeof deferred<void>>> = [];
    const markRead = vi.fn(async () => {
      inFlight += 1;
      most = Math.max(most, inFlight);
      const gate = deferred<void>();
      gates.push(gate);
      await gate.promise;
      inFlight -= 1;
    });
    const actions = createUnreadActions({
      islands,
      conversations,
      listParticipants: async () => ({ myParticipantId: 'me' }),
      markRead,
    });
    const done = actions.markAllConversationsRead();
    expect(conversations.getState().groups.every((island) => island.unreadCount === 0)).toBe(true);
    for (let round = 0; round < 10; round += 1) {
      await flush(5);
      for (const gate of gates.splice(0)) gate.resolve();
    }
    expect(await done).toEqual({ total: 9, failed: 0 });
    expect(most).toBe(4);
    expect(markRead.mock.calls[0]).toEqual(['g0', { participantId: 'me', readSeq: Number.MAX_SAFE_INTEGER }]);
  });
});
