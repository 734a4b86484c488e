import { describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { makeCard } from '../im/test-support/islands.ts';
import { createFakeHttp, createTestContext, deferred, flush, type Deferred } from '../im/test-support/fake-http.ts';
import { createIslandErrors } from './island-errors.ts';
import { createIslandListStore } from './island-list-store.ts';

function setUp(settings: Record<string, unknown> | null = null) {
  const answers: Deferred<unknown>[] = [];
  const { http, calls } = createFakeHttp(() => {
    const next = deferred();
    answers.push(next);
    return next.promise;
  });
  const { context, state } = createTestContext();
  const memory = createMemoryStorage();
  const store = createIslandListStore({
    http,
    context,
    storage: createKeyValueStorage(() => memory),
    getLaunchSettings: () => settings,
  });
  return { store, calls, answers, state, memory };
}

describe('island list store', () => {
  it('shares one GET between concurrent loads and runs exactly once more for a refresh during it', async () => {
    const { store, calls, answers } = setUp();
    const first = store.getState().ensureGroups();
    const second = store.getState().ensureGroups();
    const refresh = store.getState().refreshGroups();
    const refreshAgain = store.getState().refreshGroups();
    expect(calls).toHaveLength(1);
    expect(first).toBe(second);
    expect(refresh).toBe(first);
    expect(refreshAgain).toBe(first);
    answers[0]!.resolve([makeCard('s1')]);
    await flush(10);
    expect(calls).toHaveLength(2);
    answers[1]!.resolve([makeCard('s1'), makeCard('s2')]);
    expect((await first).map((island) => island.spaceNo)).toEqual(['s1', 's2']);
    expect(calls).toHaveLength(2);
    expect(store.getState().groupCount).toBe(2);
    expect(store.getState().inflight).toBeNull();
  });

  it('drops a load that an account switch overtook', async () => {
    const { store, answers, state } = setUp();
    const load = store.getState().ensureGroups();
    state.userNo = '100002';
    answers[0]!.resolve([makeCard('s1')]);
    await load;
    expect(store.getState().groups).toBeNull();
  });

  it('drops a load that an invalidation overtook, and the next load starts fresh', async () => {
    const { store, answers, calls } = setUp();
    const load = store.getState().ensureGroups();
    store.getState().invalidate();
    void store.getState().ensureGroups();
    expect(calls).toHaveLength(2);
    answers[0]!.resolve([makeCard('old')]);
    await load;
    expect(store.getState().groups).toBeNull();
    answers[1]!.resolve([makeCard('new')]);
    await flush(10);
    expect(store.getState().groups?.map((island) => island.spaceNo)).toEqual(['new']);
  });

  it('sets the error only for a failed first load; a failed refresh keeps the list', async () => {
    const { store, answers } = setUp();
    const first = store.getState().ensureGroups();
    answers[0]!.reject(new Error('offline'));
    await expect(first).rejects.toThrow('offline');
    expect(store.getState().error).toBe(true);
    const second = store.getState().refreshGroups();
    answers[1]!.resolve([makeCard('s1')]);
    await second;
    const refresh = store.getState().refreshGroups();
    answers[2]!.reject(new Error('offline'));
    await expect(refresh).rejects.toThrow();
    expect(store.getState()).toMatchObject({ error: false, groupCount: 1 });
  });

  it('asks for archived islands when the friend relation setting is on', async () => {
    const { store, calls, answers } = setUp({ friendRelationV2: { enabled: true } });
    void store.getState().ensureGroups({ includeHiddenDirectAi: true });
    answers[0]!.resolve(null);
    await flush(10);
    expect(calls[0]!.options.query).toEqual({
      avatarScope: 'global',
      includeArchived: 'true',
      includeHiddenDirectAi: 'true',
    });
    expect(store.getState().groups).toEqual([]);
  });

  it('keeps aliases of hidden private chats across loads and persists them per account', async () => {
    const { store, answers, memory } = setUp();
    memory.setItem('island-ownership:100001', JSON.stringify({ 'hidden-dm': 's1', junk: 3 }));
    const load = store.getState().ensureGroups();
    answers[0]!.resolve([makeCard('s1')]);
    await load;
    expect(store.getState().ownership).toEqual({ 'hidden-dm': 's1', 's1-g': 's1', 's1-d': 's1' });
    expect(JSON.parse(memory.getItem('island-ownership:100001')!)).toEqual(store.getState().ownership);
  });

  it('tells listeners which islands changed their capability version', async () => {
    const { store, answers } = setUp();
    const updates = vi.fn();
    store.getState().subscribeIslandCardsUpdated(updates);
    const first = store.getState().ensureGroups();
    answers[0]!.resolve([makeCard('s1', { capabilities: ['text'], capabilitiesVersion: 1 }), makeCard('s2')]);
    await first;
    const second = store.getState().refreshGroups();
    answers[1]!.resolve([makeCard('s1', { capabilities: ['text', 'image'], capabilitiesVersion: 2 }), makeCard('s2')]);
    await second;
    const changes = updates.mock.calls[1]![0].changedCapabilities;
    expect(changes.map((change: { spaceNo: string }) => change.spaceNo)).toEqual(['s1']);
  });

  it('lets the higher notification settings version win over the list', async () => {
    const { store, answers } = setUp();
    store.getState().applyNotificationSettings('s1-g', { level: 'MUTED', version: 5 });
    const load = store.getState().ensureGroups();
    answers[0]!.resolve([
      makeCard('s1', { group: { conversationId: 's1-g', notificationSettings: { level: 'ALL', version: 4 } } }),
    ]);
    await load;
    expect(store.getState().groups?.[0]?.notificationSettings).toEqual({ level: 'MUTED', version: 5 });
    expect(store.getState().notificationSnapshotVersions).toEqual({ 's1-g': 4 });
  });
});

describe('island errors', () => {
  const error = (code: number, httpStatus = 200, message = 'x') =>
    new ApiResponseError(code, message, null, httpStatus);

  it('refreshes the list once per error object and not for 43103 in the profile context', () => {
    const refreshIslands = vi.fn();
    const errors = createIslandErrors({ translate: (key) => `t:${key}`, toast: vi.fn(), refreshIslands });
    const denied = error(43101);
    expect(errors.handleIslandError(denied, 'message')).toBe('t:island.unsupported');
    errors.handleIslandError(denied, 'message');
    expect(refreshIslands).toHaveBeenCalledTimes(1);
    expect(errors.handleIslandError(error(43103), 'profile')).toBe('t:island.saveUnavailable');
    expect(refreshIslands).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['not cross-region uses the island text', error(43102), false, 't:island.textTooLong'],
    ['not cross-region falls back', error(500), false, 'fallback'],
    ['cross-region 43101', error(43101), true, 't:island.unsupported'],
    [
      'cross-region federation text',
      error(400, 400, "Alarm reminders aren't available in this group yet. You can use Ring instead."),
      true,
      "Alarm reminders aren't available in this group yet. You can use Ring instead.",
    ],
    ['cross-region other text', error(400, 400, 'nope'), true, 't:oyster.error'],
  ])('reminder error: %s', (_name, err, crossRegion, expected) => {
    const errors = createIslandErrors({ translate: (key) => `t:${key}`, toast: vi.fn(), refreshIslands: vi.fn() });
    expect(errors.reminderErrorMessage(err, 'fallback', crossRegion)).toBe(expected);
  });
});
